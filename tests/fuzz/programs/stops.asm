; stops of their own: a divide by zero after an unknown service and a
; write past the segment, in the debugger's steps
%include "trailer.mac"
        org 0x100
        mov ah,0xEE
        int 0x21
        mov ax,0xFFFF
        mov [0xFFFF],ax
        xor bl,bl
        div bl
        db 0x0F,0xFF
        int3
        trailer '', {'G',10,'T',10,'R IP',10,'100',10,'R CX=5',10,'G',10,'BACK 9',10,'D FFFF:FFF0',10,'U FFFF:FFFF L10000',10}, 12
