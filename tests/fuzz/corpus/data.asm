[ASLI #256]
TABLE LABEL BYTE
        db 1,2,3 4
        db "ABC",0
        db "unclosed
        dw 1234, FFFF,#10
        dd #-1 'ABCD'
        db #B1010
        db ""
        dd 1 2
