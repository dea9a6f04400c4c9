; keys through INT 16h and DOS: a look, a key, a buffered line, a read of
; handle 0, and one more key than there is
%include "trailer.mac"
        org 0x100
        mov ah,1
        int 0x16
        mov ah,0
        int 0x16
        mov ah,1
        int 0x21
        mov ah,0x0B
        int 0x21
        mov ah,0x0A
        mov dx,line
        int 0x21
        mov ah,0x3F
        xor bx,bx
        mov cx,20
        mov dx,buffer
        int 0x21
        mov ah,7
        int 0x21
        mov ah,8
        int 0x21
        ret
line:   db 16,0
        times 17 db 0
buffer: times 20 db 0
        trailer {'ab',13,'typed line',13,'read',13,10}, '', 16
