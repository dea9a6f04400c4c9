; a vector of the table pointed at the program's own handler, which chains
; to the old one; then the whole table written over
%include "trailer.mac"
        org 0x100
        xor ax,ax
        mov es,ax
        mov ax,[es:0x21*4]
        mov [old],ax
        mov ax,[es:0x21*4+2]
        mov [old+2],ax
        cli
        mov word [es:0x21*4],handler
        mov [es:0x21*4+2],cs
        sti
        mov ah,2
        mov dl,'v'
        int 0x21
        xor di,di
        mov cx,0x200
        mov ax,0x9090
        rep stosw
        int 0x21
handler:
        inc byte [count]
        jmp far [cs:old]
old:    dd 0
count:  db 0
        trailer '', '', 0
