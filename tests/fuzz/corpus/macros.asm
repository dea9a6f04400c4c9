;!K
; macros calling macros with LOCAL names, EXITM, REPT and IRP nested, a
; labelled call, strings that keep their case; a labelled call that nests
; too deep, and a constant after it
[ORG 100]
SAVE MACRO REGS
 IRP R,<REGS>
  PUSH R
 ENDM
ENDM
FILL MACRO COUNT,VALUE
 LOCAL TOP,DONE
TOP:
 REPT COUNT
  DB VALUE
 ENDM
 IF COUNT-4
  EXITM
 ENDIF
DONE: JMP TOP
ENDM
OUTER MACRO A
 LOCAL HERE
HERE: FILL A,'x'
 SAVE <AX,BX>
ENDM
 OUTER 2
 OUTER 4
START: OUTER 3
 DB "Mixed Case"
REPT 2
 IRP N,<1,2,3>
  MOV AX,N
 ENDM
ENDM
R MACRO
 LOCAL L
L: R
ENDM
 R
T EQU 1
 MOV AX,T
