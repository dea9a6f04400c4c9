; BIOS video and time: a mode, the teletype, the cursor, characters with
; attributes, scrolling, the clock; then the screen memory written directly
%include "trailer.mac"
        org 0x100
        mov ax,3
        int 0x10
        mov ax,0x0E41
        int 0x10
        mov ah,2
        xor bh,bh
        mov dx,0x0510
        int 0x10
        mov ax,0x0942
        mov bx,0x001E
        mov cx,30
        int 0x10
        mov ah,3
        int 0x10
        mov ax,0x0601
        mov bh,7
        xor cx,cx
        mov dx,0x184F
        int 0x10
        mov ah,0x0F
        int 0x10
        xor ah,ah
        int 0x1A
        mov ax,0xB800
        mov es,ax
        xor di,di
        mov ax,0x4F43
        mov cx,2000
        rep stosw
        mov ax,0x13
        int 0x10
        int 0x20
        trailer '', '', 0
