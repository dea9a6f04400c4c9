; The machine benchmark's two loops in the workbench's dialect (numbers are
; hexadecimal): the sieve with -D SIEVE, the register loop without it, each
; ROUNDS times (-D ROUNDS=n). As a .com program it ends by INT 21h AH=4C;
; with -D BOOT it is a boot sector for a PC emulator, ended by an OUT to the
; isa-debug-exit port (F4). bench/machine-speed/run counts its instructions.
IFDEF BOOT
[ORG 7C00]
        XOR AX,AX
        MOV DS,AX
        MOV ES,AX
ELSE
[ORG 100]
ENDIF
FLAGS   EQU 2000                ; the sieve's flags, on pages of their own
SIZE    EQU 2000                ; 8192 of them
        MOV AL,0FF              ; the loop alone: every interrupt request masked
        OUT 21,AL
        MOV BP,ROUNDS
        CMP BP,0
        JE DONE
IFDEF SIEVE
ROUND:  MOV DI,FLAGS            ; every number a prime to begin with
FILL:   MOV B.[DI],1
        INC DI
        CMP DI,FLAGS+SIZE
        JB FILL
        MOV SI,2
OUTER:  CMP B.[SI+FLAGS],0
        JE NEXT
        MOV BX,SI               ; its multiples from the second on are not
        ADD BX,SI
MARK:   CMP BX,SIZE
        JAE NEXT
        MOV B.[BX+FLAGS],0
        ADD BX,SI
        JMP MARK
NEXT:   INC SI
        CMP SI,SIZE
        JB OUTER
        DEC BP
        JNZ ROUND
ELSE
ROUND:  MOV ECX,10000           ; four instructions, 65536 times a round
AGAIN:  ADD EAX,ECX
        XOR EBX,EAX
        DEC ECX
        JNZ AGAIN
        DEC BP
        JNZ ROUND
ENDIF
DONE:
IFDEF BOOT
        MOV AL,0
        OUT F4,AL
        HLT
        TIMES 1FE-($-$$) DB 0
        DW 0AA55
ELSE
        MOV AX,4C00
        INT 21
ENDIF
