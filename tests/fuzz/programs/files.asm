; DOS files in the run folder: create, write, seek, read, find, a device's
; information, a file in a folder, delete; and a name that climbs out of the
; folder
%include "trailer.mac"
        org 0x100
        mov ah,0x3C
        xor cx,cx
        mov dx,new
        int 0x21
        mov bx,ax
        mov ah,0x40
        mov cx,12
        mov dx,text
        int 0x21
        mov ax,0x4200
        xor cx,cx
        xor dx,dx
        int 0x21
        mov ah,0x3F
        mov cx,64
        mov dx,buffer
        int 0x21
        mov ah,0x3E
        int 0x21
        mov ax,0x3D00
        mov dx,hello
        int 0x21
        mov bx,ax
        mov ah,0x3F
        mov cx,200
        mov dx,buffer
        int 0x21
        mov ah,0x3E
        int 0x21
        mov ah,0x1A
        mov dx,buffer
        int 0x21
        mov ah,0x4E
        mov cx,0x10
        mov dx,pattern
        int 0x21
        mov ah,0x4F
        int 0x21
        mov ax,0x4400
        mov bx,1
        int 0x21
        mov ah,0x3C
        xor cx,cx
        mov dx,inner
        int 0x21
        mov ah,0x41
        mov dx,new
        int 0x21
        mov ah,0x3C
        xor cx,cx
        mov dx,outside
        int 0x21
        mov ah,0x47
        xor dl,dl
        mov si,buffer
        int 0x21
        mov ax,0x4C00
        int 0x21
new:     db 'NEW.TXT',0
hello:   db 'hello.txt',0
inner:   db 'SUB\NEW.TXT',0
pattern: db '*.*',0
outside: db '..\ESCAPE.TXT',0
text:    db 'written here'
buffer:  times 256 db 0
        trailer '', '', 0
