~V
VERS. 2.0:
~W
NULL. -999:
~C
DEPT.M:
R.OHMM:
~O
説明: テキスト
~A
-999 1
3 4e-2
