; a file written in a loop until the run folder's quota refuses more
%include "trailer.mac"
        org 0x100
        mov ah,0x3C
        xor cx,cx
        mov dx,name
        int 0x21
        mov bx,ax
again:  mov ah,0x40
        mov cx,0xFFFF
        xor dx,dx
        int 0x21
        cmp ax,cx
        je again
        mov ah,0x3E
        int 0x21
        int 0x20
name:   db 'BIG.BIN',0
        trailer '', '', 0
