;!W
; 32-bit code under the debugger: SSE registers shown, a stop
;>R XMM
;>T 4
;>R XMM
;>U
;>G
[ORG 400000]
 MOV EAX,40490FDB
 MOVD XMM0,EAX
 ADDSS XMM0,XMM0
 MOV AX,4C00
 INT 21
