; a boot image: disk reads and writes through INT 13h (CHS and extended,
; one far out of range), the drive's parameters, a print, a halt
%include "trailer.mac"
        org 0x7C00
        xor ax,ax
        mov ds,ax
        mov es,ax
        mov ss,ax
        mov sp,0x7C00
        mov ax,0x0201
        mov bx,0x8000
        mov cx,0x0002
        xor dh,dh
        int 0x13
        mov ax,0x0301
        mov cx,0x0003
        int 0x13
        mov ah,8
        int 0x13
        mov ah,0x41
        mov bx,0x55AA
        int 0x13
        mov ah,0x42
        mov si,packet
        int 0x13
        mov word [packet+8],0xFFFF
        mov word [packet+14],0xFFFF
        mov ah,0x43
        mov si,packet
        int 0x13
        mov si,msg
print:  lodsb
        or al,al
        jz done
        mov ah,0x0E
        int 0x10
        jmp print
done:   mov ah,0
        int 0x16
        cli
        hlt
packet: db 16,0
        dw 1
        dw 0x9000,0
        dq 1
msg:    db 'Booted',13,10,0
        times 510-($-$$) db 0
        dw 0xAA55
        times 512 db 0x5A
        trailer 'k', '', 1
