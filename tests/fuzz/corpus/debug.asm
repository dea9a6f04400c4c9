;!H
; a program and the debugger's commands on it, by line, label and address
;>R
;>U :10
;>B :12
;>B SHOW
;>BL
;>G
;>T 2
;>P
;>BACK 3
;>D MSG 10
;>E MSG 'ok'
;>R AX
;>7
;>BC *
;>G
;>Q
START: MOV CX,3
AGAIN: CALL SHOW
 LOOP AGAIN
 MOV AX,4C00
 INT 21
SHOW: MOV DX,OFFSET MSG
 MOV AH,9
 INT 21
 RET
MSG: DB "DEBUGGED$"
