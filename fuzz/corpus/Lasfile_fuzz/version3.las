~V
VERS. 3.0:
