awardnum = 2
awardinfo01 = { id = 1, angle = 30, name = "gold", dsp = "100 gold" }
awardinfo02 = { id = 2, angle = 90, name = "card", dsp = "a card" }
