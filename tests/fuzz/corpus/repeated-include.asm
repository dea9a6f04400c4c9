; an include file that repeats a long line, itself repeated
REPT #40
INCLUDE LONGLINE.INC
ENDM
