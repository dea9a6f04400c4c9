;!OH
; jumps that shrink and grow as their neighbours do, short immediates and
; displacements, in the optimiser's passes
TOP:
REPT #20
 JMP NEXT1
 JZ TOP
ENDM
NEXT1: ADD AX,1
 ADD BX,-80
 MOV AX,[BX+0]
 SHL AX,1
 CMP AL,5
 JMP NEAR TOP
REPT #60
 JNZ FAR_END
 DB #60 DUP (90)
ENDM
FAR_END: DEC CX
 JNZ TOP
 IMUL AX,BX,3
 RET
