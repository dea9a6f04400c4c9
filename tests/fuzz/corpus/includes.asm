;!HD
; include files beside the source, in folders and through -I; one that
; includes itself, an empty one, one that leaves blocks open, a missing one
INCLUDE DOS.INC
INCLUDE "SUB\NEAR.INC"
INCLUDE 'LIB.INC'
INCLUDE EMPTY.INC
IFDEF FUZZ
 PRINT HELLO
ENDIF
 MOV AX,LEVEL
 CALL FAR_LABEL
REPT 3
INCLUDE EMPTY.INC
ENDM
INCLUDE UNENDED.INC
INCLUDE SELF.INC
INCLUDE MISSING.INC
INCLUDE SUB
 EXIT 0
