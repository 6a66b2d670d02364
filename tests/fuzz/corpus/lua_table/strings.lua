local s = string.rep('ab', 10) t = {s:gsub('a', 'c'), ('k=v'):match('(%w+)=(%w+)')} table.sort(t)
