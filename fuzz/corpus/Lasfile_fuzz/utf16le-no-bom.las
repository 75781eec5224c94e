~V
VERS. 2.0:
WRAP. NO:
~W
NULL. -999.25:
COMP. 株式会社テスト: 会社
~C
DEPT.M: 深度
比抵抗.OHMM: 見掛けの比抵抗
SP.MV: 自然電位
~A
1.0 120.5 -12.5
1.5 -999.25 -13
