; DOS output: a string, characters, handles 1 and 2, an exit code
%include "trailer.mac"
        org 0x100
        mov dx,msg
        mov ah,9
        int 0x21
        mov dl,'!'
        mov ah,2
        int 0x21
        mov bx,1
        mov cx,5
        mov dx,msg
        mov ah,0x40
        int 0x21
        mov bx,2
        mov ah,0x40
        int 0x21
        mov ah,6
        mov dl,'x'
        int 0x21
        mov ax,0x4C03
        int 0x21
msg:    db 'Hello, guest',13,10,'$'
        trailer '', '', 0
