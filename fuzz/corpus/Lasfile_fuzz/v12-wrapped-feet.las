# wrapped
~V
VERS. 1.2:
WRAP. YES:
~C
DEPTH.FT:
A.OHM-M:
B.Ω·M:
~A
1.0
10 20
2.0
11
21
