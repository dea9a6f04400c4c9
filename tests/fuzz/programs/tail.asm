; the command tail at 80h: its first word opened as a file and printed
%include "trailer.mac"
        org 0x100
        mov si,0x81
skip:   lodsb
        cmp al,' '
        je skip
        lea dx,[si-1]
find:   lodsb
        cmp al,' '
        ja find
        mov byte [si-1],0
        mov ax,0x3D00
        int 0x21
        jc fail
        mov bx,ax
        mov ah,0x3F
        mov cx,100
        mov dx,buffer
        int 0x21
        mov cx,ax
        mov bx,1
        mov ah,0x40
        int 0x21
fail:   mov ah,0x48
        mov bx,0x100
        int 0x21
        mov es,ax
        mov ah,0x4A
        mov bx,0x20
        int 0x21
        mov ah,0x49
        int 0x21
        ret
buffer: times 100 db 0
        trailer '', '', 3
