t = {{id = 1, name = '¶·µØÖ÷', sub = {flag = true}}, {id = 2.5}, name = 'x'}
function f(a) return a + 1 end
