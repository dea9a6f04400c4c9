; gen.py seed=1 bytes=60000 mode=normal
[ORG 100]
[BITS 10]
    MOV [DI+65],DI
    CMP SP,3B10
    MOV BL,E
    SUB AH,AL
	DB AA,#216,61,FF,#201
	ADD BP,[BX]
    CMP SP,FC32
    MOV BX,SI
L1:
    SUB SI,[SI+6A]
    MOV EBP,[BX+1A]
	PUSH BP
    ADD AH,AL
    PUSH BX
    MOV DX,SP
	JE L1
    DB -39,#10,CB,52
    XOR [SI+54],DI
    JG L110
    CMP [BX+6D],AX
L2:
    CMP [SI+2D],AL
    XOR DI,66 ; test mask check
	CMP [BX+45],EDI
    MOV [SI+2C],AH
    JMP L1
    MOV W.[BX+77],929E
    ADD SP,CX
	MOV AX,[DI+65]
    CMP SI,SP
    MOV SP,BP
    XOR EBX,[BX+64]
L3:
    MOV CX,1763
    MOV BP,[BX+4B]
	ADD AX,#26458
    MOV BH,#78
    MOV BP,[BX+5B]
    DB 69
    SUB DI,[BX+47]
	MOV [DI+2EB],SI
    CMP SI,DX
L4:
    XOR EBX,EBX
    DW 8CEA,-1C19,24A2
    CMP SP,D9D7
    MOV SI,DX
    DW C986
    CMP CX,SP
    DB "F2PY1ZKU"
L5:
	DB #151,C1,2,-45,A,7C,#105
    CMP BH,DL
    LOOP L5
    CMP AX,SP
    DB 9F,B6,A5,E2,B3,CC
    XOR AX,SP
    JMP L5
	CALL L5
    ADD [BX+60],ECX
	MOV [BX+63],AH
L6:
    JL L21
    CMP BP,#113
    JNE L13
    XOR AX,[BX+54]
    MOV SP,[BX+2AB1]
    CMP DH,[BX+204C]
    MOV B.[SI+22],-13
	MOV SP,3A
    POP BX
L7:
    CALL L16
    ADD DX,3CD9
    MOV CX,[BP]
    XOR DX,#2124
	MOV SP,994
    DW E24,42B8,6244,C787
    MOV DX,F
    JAE L144
    MOV B.[DI+742],F0
	POP DI ; restore pointer save test pointer set
    MOV [DI+2761],CX
L8:
    CMP EDI,ECX
	CMP AX,D564
    ADD CX,AX
    MOV AX,2694
	MOV BP,F8C1
    DEC SP
    JZ L21
	INC DX
L9:
	DW -5737
    ADD CX,3826
    CMP AH,66
    ADD ECX,[DI+7D]
	JB L9
    LOOP L8 ; load base flag set
; base mask limit clear
    CMP ESI,94C050D3
    XOR AX,BCF3 ; char clear store pointer pointer
    CMP DI,63F2
L10:
    MOV W.[BX+7A],4287
	XOR DI,SI
    MOV W.[BX+7A],2F
; offset base word advance loop buffer
	JMP L19
	JMP L2
    ADD DI,[SI]
    XOR ESP,A237B216
    JS L6
	CMP BL,8A
L11:
    XOR DX,45A9
	ADD DX,951E
	SUB CH,[DI+3E]
	ADD DL,CL
    ADD [BX+1D],SP

    ADD BP,1D
	CMP BP,BX
L12:
    MOV [SI+24],CL
    CMP AH,[BX+57]
    MOV DX,[BX]
	MOV SP,67BD
	DB E4
    DB AB,95,C3,#207
    CMP [BX+52CB],AX
L13:
	ADD [BP+3C],SI
    JNE L3
    JBE L29
    MOV AX,50CE
    XOR BP,[BX+69]
    MOV DX,DI
    ADD DX,#15057
L14:
    JNC L13
    ADD DX,DX ; buffer store count entry start
    JMP L9
    SUB BL,C8
    MOV CX,DX
	CMP EBX,B0CC1D6C
    ADD CX,A4B5 ; result load store set start restore
    ADD BH,DH
L15:
    JC L5
	MOV BP,[BX+49]
    CMP BX,SI
    SUB CX,#14
    SUB BX,2431
    MOV AH,[BX]
    ADD SP,[DI+7]
    DW DEDE
    MOV BL,C4
    SUB DH,[BP+46]
L16:
    XOR AH,[BX+56]
	POP BP
    JC L6
    MOV CL,CH
    LOOP L16
    DB -6C,2F
    LOOP L14
    MOV D.[DI],51
; sum step
    MOV W.[BX+2],55
    ADD DI,0
L17:
    DB D7,#174
    SUB AH,DH
    MOV ESP,ESI
    JNZ L16
	JS L28
    CMP BP,2A6F ; temp word entry index value flag
    DB 1C,E9,B5,4,FA ; limit next load value
    MOV SP,[BX+41]
L18:
    SUB ESI,EDI
    DW AFEC,D722,FD19,-6A86
	DW 54AC,9A61,CAF8,84AF
    JMP L17
    DW DFED,38F2
    CMP BP,[BX+71]
    XOR DX,SP
    MOV W.[DI+4A],4DF1
L19:
    CALL L27
    MOV DX,SP
    MOV AX,[SI+386F]
    ADD SP,D80C
    CMP [BP+65],AH
	XOR ECX,EBX ; word store
    MOV AX,788D
	MOV BL,BH ; byte flag store mask
	MOV CX,[BP]
    CMP EAX,ECX
L20:
    CMP BX,SP
    DW A6CA,E895,C3D0
    CMP DL,CL
    MOV EBP,EBP
    MOV W.[BX+11],B69E
    CMP BP,BP
    ADD CL,#161

L21:
    MOV [BX+10],EBP
    DW 9BDA,CE50
    ADD DX,BX
    MOV SI,DI
	ADD BX,BX
    MOV BP,CX
    LOOP L21
    SUB AL,BL
L22:
    DW 4562,A33E,9F85,2DDF
    SUB AL,DL
    CMP EAX,[BX+52]
    CMP BH,AH
	MOV BX,SI
    MOV CX,[BX]
    DW C5A2,E6AC,BF0B,BC92
L23:
    CMP DX,DX
    DW F4E2,77CA
	MOV DI,CX
    CMP AH,BL
    MOV SP,CA19
    JAE L20
    JNZ L78
    CMP BX,97A6
	JC L38
    DB 34,EF,D1,31,DA,#244
	MOV BL,BH
L24:
    XOR SP,63B5
    MOV DL,5C
    CMP EBP,EBP
    CMP [BX+77FB],BL
    JC L36
    XOR [BX+17],DH
	SUB CH,[BX+5B]
L25:
    MOV DX,256D
    DB -1C,54,-16,-14,42
    SUB DX,[BX+59]
	ADD BP,4831
    XOR BL,2
    MOV CL,DH
    DW 4912,B2A2,#50293,BC70
    MOV SI,DI
    CMP AX,SI
L26:
    LOOP L24
    CMP DX,BP
	LOOP L26
    DW 9390,DB4,DCAD
    CMP DH,DH
	MOV BP,[BX]
	JNZ L14
    SUB AX,SP
L27:
    MOV D.[BX+23],BEC2D042
    SUB DH,CB
    XOR CH,AH

	DB -6E,F0,A6
    DB 21,91,88,B,39
    ADD BH,[BX+4C] ; loop scan flag
    CMP DX,#55
L28:
    MOV CL,#135
    DW 22C3,116E,#56283,-3511
    DB "OODXE2UNOQJ7YG4A4TQSNIYCY38BI"
    SUB BP,CX
    SUB ESI,F8C8A83F
    DB C6,30,8A
    MOV ESP,[SI+73F7]
    MOV DX,6885
    JMP L36
    MOV DI,A ; next shift
    SUB DL,B5
L29:
    MOV [DI+4C],EBP
    JE L9
    DW 6C0B
	XOR AH,BH
    LOOP L29
    RET
    MOV SP,SP
    SUB BL,[BX]
L30:
	XOR AX,DI
    CMP EAX,10
    MOV SP,FD1D
    MOV SI,DX
	INC SI ; shift again done count next
	MOV BX,61
    ADD DX,BX
L31:
    JL L4 ; word again entry offset mask start
    DB "ZOEIV6456X1 P2QZWY OYGLWE" ; skip loop start flag value start
    MOV CH,DL
    MOV AL,-23 ; test done
    MOV DI,[SI+574C]
    XOR AX,44
    JZ L147
L32:
    MOV CX,SI ; load start base scan
    CMP DI,A
    MOV ECX,EDI
    CMP DX,69
    CALL L216
	JZ L15
; save skip store table again flag
L33:
    MOV DI,F52
    ADD BP,SI
    ADD [BX+18],SI ; line count shift test
    DB F4,-1F
    MOV DX,SI
    JGE L14
    XOR AL,[BX+76]
    MOV DI,SI
L34:
    SUB BP,[BX]
	SUB EAX,EDI
    CMP AX,[BP+58]
	CMP [BX+2D],ESI
    DB #85,F0,83,11,C8,D2,#165

	DB "I6F ZQZ5CSKRYRHQAHG3J3PPC"
    DW D473
    MOV BL,[SI+4A]
L35:
    LOOP L34
    ADD AX,AX
    PUSH SP
	JZ L23
    MOV DH,[BX+14]
    MOV BX,[SI+3E]
    MOV SP,5216
	CMP EDX,ESI
    JNZ L20
L36:
    CMP SP,DX ; again sum base store
    DW 84E5,75CF ; step index buffer load
    CMP SP,SI
    CMP BL,BH
    JB L152
	MOV BX,79E1
    DW #64592,9E1B
    LOOP L35
L37:
    MOV SP,AX
    MOV BP,42C7
    LOOP L36
	MOV EAX,ESP ; scan test
	MOV BX,CX ; end store
    JMP L44
    POP CX
    DB "0  5N 6FVZLP75"
    MOV AX,15
    CMP SP,BX
	MOV CH,52
L38:
    CMP SI,#44149
	DW CAA6
    ADD SP,41
	MOV W.[BX+41],C656
    MOV AX,BX
    CMP BH,9A
    XOR AH,BH
	MOV DI,#78
    JE L52
	ADD CX,CX
    ADD SI,#51
L39:
    SUB BP,DI
	ADD BX,[BX+10]
    MOV EDX,[SI]
    JE L39
    CMP CX,3F19
    MOV CH,CL
    JZ L57
    JNS L36
    MOV DX,[SI+3C]
    ADD BX,16
L40:
    MOV SP,SP
; test byte result buffer table
    XOR EDI,[BX+2FB5]
	XOR AX,B8E
    LOOP L40
    ADD [BP+42],SI
	ADD DI,BX
    DB -6B,#120,6D,5,A1
    ADD AX,B77C
L41:
    XOR [DI+25],SI
    CMP AH,DL
    JMP L52 ; entry sum
    DB -5D,6,D3,FF,38
    ADD AX,FAC9
    XOR BX,[BP+70]
    MOV [SI],CX
    CMP DI,SI
    MOV SP,3006 ; loop skip loop
L42:
    XOR DX,CE81
    MOV [BX+B86],CH
	ADD DH,[SI+79]
    LOOP L40
    MOV SP,5E
    JZ L38
    SUB BX,SP
L43:
	LOOP L42 ; restore shift
    ADD BH,48
    CALL L222
    CMP [BX+2D],BX
	CMP AX,DC82
    XOR SP,6A21
    LOOP L42 ; set set line set
    ADD [BX+1B],CX ; count offset compare offset clear
L44:
    SUB DI,#48224
    MOV DL,DH
    ADD DI,DI
    JNC L51
    DW 488F,51CA,6C9C,EE3F
    POP BP
	MOV W.[DI+7E],6AD8
    DB 74,A3,50,7F,F
    ADD BL,AH
    CMP SP,SI
L45:
    ADD AL,[BX+29]
    ADD SP,DX
	XOR SI,[BP+6B]
	DB ED
    MOV AX,[SI+C]
    LOOP L44
	DB 33,97,1A,#216,B3,#101,B9,A9
    DW #43306,6AD0
L46:
    DB #227,F3,#72,9D,4C,44,EA,2B
    CMP SI,7ABC
    DB 4F,#226,1F
    SUB BH,4E
    MOV [BX+55C5],AX
    XOR SP,BP
    MOV BP,CX
	XOR BL,52
	CALL L31
	MOV W.[BX],7E
	DW 598E,EB94
L47:
	MOV CL,C0
    XOR CX,SP
    CMP SI,#42180
    XOR BX,BX
	JMP L8
    CMP DI,98F5
	MOV W.[BP+E],E294
    MOV ESI,[SI+7E]
L48:

    JMP L52
	DW E906,3987,-4CBB,2A0B
    ADD ECX,74
	JMP L29
    SUB BH,AH ; word start shift limit
    ADD BX,9D69
    JLE L47
L49:
    ADD DI,AX
	JNZ L43
	MOV W.[BX+15],69
    ADD DX,[BP+34]
	MOV BX,DCBC
    LOOP L47
    SUB SP,5F38
    MOV W.[DI+21],B225
L50:
    MOV DI,[BX+13DA]
    JNC L158
    MOV BH,EB
    CMP BP,DX
    MOV AX,[BX+34]
    MOV SI,SP
    MOV SP,#95
L51:
	MOV CX,[BP+3B]
	ADD AX,EDA5
    MOV BX,B380
	SUB SI,[BX+7D]
    SUB BP,#51
	MOV CX,CF42
    MOV BX,[SI+FD]
    MOV BP,#25984
    CMP ESI,EDX
    LOOP L50
    MOV EAX,53
L52:
    MOV AX,3D
    DB 47,4A,65
    ADD SI,FAB8
	LOOP L50
    CMP BL,DH
    ADD CX,[BX+34]
	MOV DI,C3F1 ; entry again
L53:
    MOV BP,[DI+6]
    MOV DX,BX
    SUB AH,DL
    CALL L65
	MOV W.[BX+14],40
    MOV D.[BX+1D],E9F9A5AD
    LOOP L53
	MOV W.[BX+11],F25E
L54:
	ADD ESP,26A0E979
	DB "LDUKCCBQPBS45V FMLWF"
    ADD CX,18
	ADD ESP,E9C4FE27
    ADD BX,#28563
    XOR DI,#7817
    JNC L39
L55:
	MOV BL,[SI+3CB5]
    ADD SP,27
    CMP CX,[DI+43D]
    CMP BX,3395
	MOV B.[DI+5E],C3
    SUB AX,FED2 ; line scan compare advance
    CALL L43
; result index
    MOV BX,EE65
    ADD SI,[BP]
    DB 86,EF,86,7,B9,79,#238
L56:
    MOV [BX+49],BP
    JMP L48
    DB 1B,89,6C,66,2F
    LOOP L55

    JNE L8
    JNZ L51
L57:
    JNC L90
    MOV CH,4D
    MOV CL,BH
    MOV AH,2
    ADD CX,[BP+C] ; end limit set done next carry
    MOV AX,DI
    ADD BH,CH
L58:
    INC BP
    DB #169,66,2B,1F
	DW 6963,FF8D,#23411
    CMP BX,[BX+55]
    CMP DX,[BX+4F]
    XOR ECX,[BX+17E4]
    MOV EBX,DD9CF657
    JA L67
    DW A191,71FD
    XOR CX,[SI+8]
    SUB CH,[SI+E]
L59:
    JNC L73
    MOV BX,DI
    DB 1B,76,AC,97,E7,9A,A0,E8
    CMP [SI+71],DX
    MOV B.[BX+32],2E
	XOR BX,[BX+3E]
    INC DI
    MOV DX,DI
	POP SI
    XOR DX,SP
	JNZ L76 ; line test advance line next char
L60:
    MOV BP,[BX+50]
    CMP BX,SP
	XOR EDI,EDI
    SUB SI,AX
    MOV CH,1B
    DW F464
    JZ L20
    CALL L70
    CMP SP,[BX+3C]
    JZ L23
L61:
	MOV DI,[DI+15]
    MOV CL,53
    JC L81
    JZ L76
    DEC BP
    JB L78
    CALL L78
    MOV BX,-5C0A
    MOV [BX+6258],EDX ; step word index table load
	MOV DX,SI
	ADD ECX,99EF8745 ; clear value char skip char step
L62:
    XOR BP,7D
    DB C4,12,#25,87,28,7A
    JC L51
    JMP L43
    XOR DH,AH
    XOR CX,3B2F
    CMP BL,[SI+1B]
L63:
    JMP L75
    JMP L293
    MOV ESP,[BX+11]
    SUB AX,#172
    ADD DI,[BX+7E]
    CMP SI,BX
    ADD DI,CX
    JG L46
L64:
	MOV DI,[BX+27]
    JNE L69
    JMP L83
    ADD AX,C517
    ADD CX,DI
    CMP DX,60 ; end load
	LOOP L63
    JGE L51
    MOV CX,DI
    ADD CX,A5B3
    ADD CX,DI
L65:
    LOOP L64
    ADD DI,6954
	MOV SP,SI
    SUB EDX,42ECF472
    JNZ L52
    DB DE,8F,16,D6,5A,C0,#40
	MOV W.[SI],#19391
    ADD [SI+65],ESP ; advance index
    CMP BP,[BX+4A]
L66:
    MOV [BX+48],DH
	CMP BL,DL
    MOV DL,[BX+6EBC]
	JZ L64
	LOOP L66
    DB FC
    CMP DI,5083
    CMP BL,[BX+5A35]
    JNZ L76
    MOV AX,#30415
    SUB SP,CEC0
L67:
    MOV CX,[BX] ; load end index
	MOV BX,[DI+37]
    CMP DX,BX
    MOV DI,19
    MOV [DI+45],DX
	MOV CX,54E6
	CMP BX,AX
    SUB [BX+3A],BL
L68:
    CMP SI,30
    JE L61
    ADD BX,CX
    CMP DX,[SI+23F9]
    SUB SI,DI
    SUB CX,66
    MOV CX,[BX+1F]
	MOV BP,2D0D
L69:
    CMP BP,BX
    CMP BL,61
	SUB SP,634F
    DW #25102,2FDB
    MOV SP,SP
    ADD [DI+38],CX
    CALL L68
L70:
    JO L52
    CMP BX,[SI+68]
    LOOP L68
    JNE L78
    LOOP L69
	MOV CH,FF
    MOV DX,[BX+32]
L71:
    CMP AX,[SI+49] ; char load carry value char compare
    CALL L45
    JMP L81
    JMP L282
	XOR SP,[BX+3C]
    CMP AH,3C
    MOV SP,53
    CMP CL,CL
L72:
    ADD BH,D4
    MOV AX,[BX+7F]
	DB #94,55
    MOV DL,76
	DW 95BD,7393
    MOV AL,E1
	DB FD,#143,93,1F
L73:
    MOV AL,8B
    DB C2,D3
    JMP L80
    XOR CX,SP
; save word
    CMP AL,D9
    CMP DX,[BX+10]
    MOV BP,3
    LOOP L71
L74:
    MOV BP,SI
    MOV SI,48
    DB #173,#182
    ADD DX,CX
    JMP L63
    JMP L69 ; byte load mask flag set scan
    MOV SP,DX
L75:
	JMP L73

    ADD DX,2
    JMP L75
    JZ L77
    SUB DX,SI
	MOV W.[SI+62],#12231
L76:
    DB 43,#116
    SUB [BP+6C],SP
    ADD AX,8DA0
    LOOP L75
    MOV CX,3A
    MOV EBX,C1A6B624
    POP SP
	MOV SI,DI
	DB 51,#93,D,E7
L77:
    DW 239D,6F6E ; skip end compare entry index
    MOV DI,8F41
; result word test
    CMP CX,[SI+4727]
    SUB AL,9F
    MOV AX,[BX+1A]
    ADD DH,AF
    LOOP L77
    CMP EDX,[BP+B]
    MOV W.[BX+48],64
L78:
    CMP AX,SP
    MOV AH,[BX] ; skip check
	SUB AX,SP
    MOV DX,#8415
    MOV BP,576B
	LOOP L78
	CMP [BX+4E],SI
    JE L88
    DB 68,E4,#210,10,EB ; load carry value load base next
    CMP ESI,7CB67ADB
L79:
    MOV BX,[BX]

    DB 7A,BE,58
    JG L75
    ADD SP,DX
    JE L99 ; set scan
    ADD BH,73
    MOV ECX,EDI
L80:
	MOV W.[BX+5E],#56491

	JNZ L71

    JNZ L92
    DB 5A,#183,86,6B
    ADD SP,BP
    SUB BX,#72
    ADD DX,[BX+2E5D]
L81:
    MOV W.[BP+53],77
    MOV W.[BX+3A],C
    CMP [BX+6F],DX
    ADD DI,[BX+74]
    ADD CH,DL
    DB 8F,F3,4C
    CMP AX,SP
    SUB AX,[SI+74]
    CALL L90
L82:
	ADD [BX+8],DI
    ADD CH,98
    MOV CX,SP
	MOV [BX+46],CX
    ADD DI,1971
    ADD DH,[BX+4D]
    POP DX
L83:
    MOV SI,AADB
    CMP DX,SP
    SUB DI,[SI]
    ADD SP,[BX+4C]
    DW 16AA,4640,E831
	MOV DX,3
    CMP [BP+547F],SI
L84:
    ADD BH,52
    SUB AX,AX
    ADD DI,46
    CMP EBX,27567372
	MOV CH,[BX+7F]
; set result count
    CMP BP,CX
    JNZ L215
    XOR DH,AH
    ADD EBX,[BX+1B]
L85:
    MOV CX,[DI+14]
	XOR DI,D4FD
    ADD SP,76
	MOV SI,23D
    MOV SI,[BX]
    CALL L95
    JZ L83
    JNZ L46
    LOOP L85
L86:
    ADD ECX,EDX
    PUSH BX
    LOOP L84
	CMP AL,28
    DB 95
	ADD AH,BL
    MOV BX,DI
    MOV W.[BX+3],2
	MOV AH,AH
    ADD AX,6F ; test word store table restore
	MOV SP,C464
L87:
    MOV AX,AX
    ADD DX,DX
	ADD DX,[BX+12]
    CALL L91
    MOV BX,[BP+72]
    XOR BL,#41
    JNZ L9
    CMP SI,[BX]
L88:
	MOV BP,[BX+4A8E]
    JNZ L100
    LOOP L87
    DB 5D
    CALL L72
    JZ L102
	SUB BX,[SI+4E]
    MOV BP,[BX+7D]
    JC L73
	MOV SP,29C2
L89:
; char char value table
    CMP BX,4A25 ; result flag
    JNZ L71 ; char clear result table again
    MOV BH,-56
    DB 81,59,B1
	MOV B.[SI+57],FC
	MOV SP,DX
    POP BP
    MOV [DI+5],BP
	ADD BP,E384
L90:
    JMP L194
    JL L93 ; start load
    CMP BL,[SI+5815]
	MOV SP,AX
    MOV AX,SI
	MOV [BX+2F87],CH
    MOV EBP,[SI+35]
    MOV BP,BX
    SUB BP,BP
L91:
    DB 64,F5,18,C7 ; shift check test test line again
    JZ L73
    CMP AX,7F ; word buffer offset word step
    MOV BX,DX
	XOR BP,DX
    JBE L94 ; word skip next test value count
	XOR BP,BX
    CMP [BX+65],ESP
    MOV CH,BH
L92:
    XOR SI,#26120
    DB 69,48,#59,7,5E,AF,9F,6B
    JNZ L100
	ADD BX,[BX+1B]
    SUB AH,11
    SUB SP,67F5
    MOV W.[BX],DF4F
    DEC SP
L93:
    ADD SI,BX
    ADD BP,AX
	SUB CX,[BX]
    MOV AX,AX
    ADD AX,7D6B
    XOR CH,E3
    CMP DI,8C33
	MOV [BX+12],AL
    CMP DX,42
    SUB AX,[BX+1939]
	ADD CX,SP
L94:
    ADD DL,B
	JMP L84
    MOV [BP+3F],AX
    XOR BP,AA7D
    LOOP L93
    CMP DX,SP
    JNE L96
    CALL L103
	DB 9D,A3,85,2A
    LOOP L93
    MOV BP,[SI+69]
L95:
    ADD DX,C349
    XOR AX,2D
    CMP DI,DX
    POP SP
    CALL L115
	MOV SI,SP
    MOV SI,ECF0
	XOR ESI,EBP
L96:
    MOV DX,77
	MOV DX,51
	MOV BP,[SI+12]
	CMP BX,C
    MOV AX,25
    LOOP L94
    ADD DH,[SI+5D]
    JMP L195
    JNE L22
    DB CB,#57,-7E,#84,#127,C2,12,29
L97:
	LOOP L97
    POP DI
    MOV AX,SI
    JNZ L93
    MOV SI,AX
    DB "4ZIGX2PRLK22"
    CMP AX,[BX+14]
	MOV DH,61 ; save line skip clear
L98:
	MOV SI,AX
    JE L90
    CMP BL,87
    XOR CX,[SI+44]
    JZ L86
	MOV BP,974
	MOV DX,5EEC
	XOR CX,29
	JO L101
	CALL L104
    LOOP L96
L99:
	MOV CX,#61
    CALL L24 ; compare again
    CMP BX,[BX+62]
    MOV DX,CF4C
    JG L100
    MOV W.[BX+2B54],6A
    MOV CH,CL
    MOV SP,39C5
L100:
    JMP L48
	ADD BP,E867
    CMP BL,1C
	CMP CH,EB
	MOV SI,C9E1
	CALL L136
    SUB AL,BH
    LOOP L99
    POP AX ; end value
L101:
    MOV CX,SI
    XOR SI,AX
    MOV [SI+D36],AH
    POP BP ; index line

    DB E9,2B,97,F8,2F,CB
    JGE L118
    CMP AL,BL
    MOV DI,3469
L102:
    DEC DI
    NOP
    MOV BP,SP
    XOR DX,5A
    ADD AX,[BX+18]
    CMP EDI,ESP
    CALL L39
    MOV BL,CL
    MOV BP,D4D5 ; save start line sum
    JG L111
    INC DI
L103:
    XOR BX,[DI+78]
    JNZ L7
    SUB BP,2BD6
	MOV W.[BX+2B],2475
    JNC L99
	MOV DX,[BX+6B]
    MOV SP,SI
    MOV W.[BP+72],9EFB
    PUSH CX
    JC L114
L104:
    SUB AX,C941
	ADD BP,[DI]
    MOV W.[BX],A664
    MOV BP,[SI+5C]
    MOV DI,[BX+24]
    DW 2611,8635
    MOV CX,DX
    MOV DL,[BX+55]
L105:
    LOOP L105
    MOV DX,79
	ADD AH,D1
    LOOP L105
    MOV EBX,130ACBB7 ; loop mask scan loop
    MOV AX,[BX+67]
    SUB CX,[BX]
    ADD [SI+6D],DI
    MOV BH,AL
    ADD DL,FE
L106:
    CALL L314
    CMP DH,[BX]
    XOR AX,SI ; char loop
    ADD SP,SI
	CALL L189
	MOV BP,[SI+57]
    ADD BX,47
L107:
    JNZ L124
    DW 738A,#38930,9A45
	LOOP L106
    ADD BP,[DI+30]
    MOV EDX,70AE84D5
    CMP DI,DX
    JB L105 ; sum pointer next entry
L108:
	ADD DI,2C
    ADD BX,BP
    MOV DI,[DI+22]
	XOR DL,[BX+67]
    MOV B.[BX+59],A5
    MOV AX,DI
    PUSH BP
    CALL L115
    DB #8,B3
    LOOP L108
	MOV AX,78
L109:
    CMP [BX+49D3],SI
    XOR SI,AX
    DW 60FC,CA5A,B69B,1D24

	MOV AX,[DI+7] ; clear word clear word temp restore
    MOV CX,9
    XOR CH,23
	CALL L91
    SUB SI,[BX+62]
    JMP L91
L110:
    LOOP L109
    MOV AH,CL ; temp store advance
    ADD BP,#33650
    JNZ L2
	SUB BX,[BX+41]
    MOV BH,CL
    CMP [BX+30F8],CX
    SUB DI,SP
    MOV DL,[BX+35]
    MOV EDI,ESI
    XOR SI,[BX]
L111:
    LOOP L111
    LOOP L110
	CMP [BX+5C],EAX
    LOOP L109
	MOV [DI+437F],AX
	ADD ESI,ESI
    CMP AX,BX
	DW #30478,EAE5
    DB 34,17
L112:
    MOV BP,27
	ADD DX,DI
	MOV BP,954
    MOV BP,BX
	DB -6D,4E,2A,B2,-3D,-2E
    XOR [SI],SP
    LOOP L111
    DB 3,F9,2A,49,-18 ; done done loop
	MOV BX,BX
L113:
    JMP L97
	MOV AX,SI
    MOV DX,SI
    MOV BH,AL
    JZ L17
    DB 67,-25,69
    JBE L113
    LOOP L112
    DB 2E,A3,6C,CC,66,DA
    MOV SI,BP
    MOV DH,CC
L114:
    JNC L97 ; done index index base
    CMP [DI],SP
    ADD CX,[BP+62]
    MOV B.[SI],E5
    POP DI
    PUSH AX
    INC AX
L115:
    CMP EBX,ESP
    JMP L121
	MOV B.[DI+12],-36
    JA L136
	JNE L119 ; store count store mask base
    SUB DX,5E
    POP AX
	XOR BP,DI
L116:
    MOV BP,3D
    DB E9,5F,#188
    ADD CX,SP
    MOV B.[BX+6D],AC
    MOV EDX,[BX]
    DW CBAF,9632,72AE,C69
    SUB SI,SP
    DB E4,CA
    MOV BX,BP
    DB "Q7ZDOTVV"
    LOOP L116
L117:
    MOV AX,C8A6
    LOOP L115
    ADD [BX+67],AX
    CALL L46
    CALL L129
    ADD DX,[BX+D]
    MOV B.[SI+4BF8],C9
L118:
	XOR DX,[BX+6F]
    CMP BX,[BX+4DC0]
    CMP EDX,[BX+5]
    MOV W.[BP+1],53B4
	MOV W.[DI+1B],-66CE
    SUB DI,SI
    DB #47,C3,#41,10,4A,88,A7,34
    MOV DH,[BX+3757]
    CMP [BX+515C],CL
    ADD DI,78AB
L119:
	CMP AL,[BX+76]
    DW -168D
    JNS L19 ; offset offset table
	SUB DX,1D
    RET
	MOV CX,1DDE ; byte end
    INC SP
    MOV SI,47
    XOR BX,[BX+27]
    MOV SP,DI
L120:
    DB 57
    JC L1
	CALL L124 ; result skip index
    LOOP L120
    DB 35,CA,73 ; value limit limit done again
    CMP AL,BH
    ADD [SI+7A],SP
    CMP SI,13
    CMP [BX+76],CL
    XOR SP,DI
L121:
    MOV AX,SP
    DW #7112,C8D8,2914
    CMP SI,DI
    SUB AL,DH
    DEC CX
	JMP L124
    PUSH DI
	MOV DL,CL
    XOR DL,DH

L122:
	SUB DX,[BX+4]
    XOR BX,[BP+54]
    XOR BL,AL
	MOV CX,[BX+54D]
    DB F7,A2,83,52,-11,23,CB
    ADD BX,60B0
    CMP CH,BL
    JAE L127
    CMP CX,BX
    MOV BL,7A
L123:
    JS L134
    JNZ L235
	POP DX
    CMP BX,147B
    JE L120
    ADD ECX,59
    JNZ L119
L124:
    CALL L116
	JGE L141
    MOV DI,A93F
    ADD DX,D6C
    DB 9,96,F7,29,59
    JMP L109
    ADD BH,F8
L125:
    JNE L136
    MOV EAX,[BX+2C]
    MOV AX,DX
    MOV BX,BX
    ADD AH,75
    LOOP L124
    DB E8,31,94
L126:
    INC SP
	JZ L110
    ADD CL,[BP+3A11]
    ADD SP,[BX+3D]
    MOV SI,SP
    MOV W.[BX+3C35],#98
	CMP SP,EF12
	CMP BP,[BX+ED3]
    SUB CX,SP
    MOV DX,-5E6D
L127:
    ADD [SI],CX
    SUB DX,DI
    JC L202 ; entry char
    JNZ L122
    JZ L146
    LOOP L125
    MOV SI,1
    MOV [BX+15],DI
L128:
	MOV AX,[SI+4]
    ADD AH,CL
	XOR EDI,E7335471
    MOV W.[BX+36],2C
	XOR SP,6B
    ADD BL,CH
    ADD [BX+7A],AX
	JZ L109
L129:
    MOV SI,FE06 ; start skip carry result shift buffer
    XOR BP,#39
    ADD SP,#75
    INC BX ; start index mask again carry
	XOR BX,[BX+7C]
    JA L38
    JMP L24
    JMP L96
    DEC BP
L130:
    MOV SI,60
    MOV BP,BP
	MOV DX,DX
    XOR CL,CL
    XOR AH,BD
	JNE L115 ; count index table line restore
    LOOP L128
	XOR EBX,[BX+79]
L131:
    XOR AH,[SI+1A]
	CMP AL,B7
    MOV BH,92 ; char line temp line base temp
    ADD AX,BX
    DW B819,9867,E519
    CMP AL,[BX+1CDA]
    DW E78D
L132:
    ADD BH,CL
    MOV [BX+32],BX
    DW 3CAB,C15C,9715
; done entry carry skip
    LOOP L132
    JA L270
    JNZ L89
    JNZ L138
L133:
    LOOP L132
    JMP L276
    MOV BP,4D
    SUB EBP,ESP ; clear next skip count
    MOV BP,[BX+69]
    CMP BH,[BX+4685]
    ADD BP,[SI+47]
L134:
    MOV [DI+6D],CX ; value save done
    SUB DX,[BX+7C]
    DB BD,#81
	SUB AX,#96
    CMP AL,73
    MOV W.[BX+3B],26A7 ; flag value buffer test check
	CALL L122
	LOOP L132 ; index advance
L135:
    CALL L143
    CMP BH,[BX+7A]
    MOV BP,#100 ; count check
	LOOP L134
    DB 74
	MOV BX,DX ; save byte sum table limit
    INC DX
    MOV B.[BX],BE
    JAE L134

L136:
    XOR ESP,F5D6D1CE
    MOV SP,DX
	CALL L150
    JMP L254
    CMP CL,[BX+58]
    JNZ L129
    MOV AL,[BX+31]
    INC DX
    DB DA,1D,C0,A,#24,A2
    MOV CX,B564
    MOV BP,SP
L137:
    SUB SP,[BX+28D5]
	DB D0,-6A
    MOV DI,7E16 ; step save check char save count
    JMP L133
    MOV DI,[BP+60]
    XOR BH,BH
	CALL L118
    CMP BX,SP
    CMP AL,[BX+45] ; value start check end
L138:
	LOOP L138
    CMP ECX,EBP
    ADD DI,DI
    INC BX
    ADD AX,3C0F
    MOV DI,SI
    XOR AX,964F
L139:
    DB #11,C5
    XOR BH,CL
	DB 8F,5D,50,76,42,DC
    DB 2D,-3A,6E
    CALL L31
	XOR SI,30BD
    JMP L102
L140:
    JZ L152 ; again scan loop compare word advance
    JMP L10
    MOV DH,DH
    MOV W.[BX],3BF0
    CMP SP,[BX+1E]
    ADD DI,SP
    MOV DX,[SI]
    MOV DH,[BX+5]
    SUB DI,F913
    JC L128
L141:
    CMP BH,DL
    SUB AH,54
	MOV BX,BP
    ADD ESP,CFC89AA6
    CMP SP,3C
    SUB CH,[BP+65]
    LOOP L141
L142:
    MOV BP,DI
    CMP BP,#49704
    JMP L151
    MOV EDX,[SI+1B]
    PUSH SI
    CMP [BP+6E],EDX
    MOV SP,[BX+59]
    INC DI
    MOV BP,3A9F
    JNE L148
L143:
    ADD DH,AE
    JNZ L146
	MOV DX,9828
	JA L175
    MOV DX,FA59
    MOV DI,AX
    CMP CX,SI
    MOV CL,5B
    MOV [SI+3D],DI
	DB 30
    ADD DI,[SI+59B]
L144:
    CMP SP,C
    LOOP L143
	CMP CL,69
    MOV ECX,EAX
	MOV SP,SP
	CMP CH,BL
    JNO L110
	XOR [BX+2C],ESP
    MOV DX,[BX+75]
    CMP DX,3A5D
L145:
    CMP SP,50
	DW -5617,BE04
    CALL L138
    MOV DX,-DFD
    JC L146
    DB 37,50,26,-54,#55
    DW 3266,B117,8A3,A7E0
    XOR DL,B4
    MOV CX,SP
    XOR EDX,60
L146:
    JNE L147
    MOV BX,D25E
    DB DB
; advance compare byte clear temp
    JNC L131
    SUB CX,CX
	SUB AX,[BP+1D12]
    MOV BP,CX
    MOV DI,[BX]
L147:
	LOOP L146
; store sum test store
    DB E9,#66,16
    JMP L160
    DW 443F
    MOV SI,CX
    DB #127,D0,17,1
    CMP DI,CEED
    JZ L159
L148:
	DB 1F,#136,19
    ADD BX,AX
	ADD [SI+3],SI
    ADD CX,#51 ; load limit limit
    MOV BH,96
    MOV CH,CL
    CMP DI,60
L149:
    XOR DX,#13
    MOV SP,#61070
    SUB AX,6B
    MOV CX,#44
    MOV W.[SI+49],6E77
	MOV AX,BX
    SUB CH,E9
L150:
    XOR AL,[BX+3B]
	MOV DH,[SI]
    DB D3,82,86,BC
    MOV AX,AA07
    MOV DX,BX
    ADD DX,[BX+14] ; char word advance end line check
    INC BX
    JGE L141
L151:
    MOV SP,AX
    CMP CL,CH
	SUB CX,[BX+42]
    ADD DI,6DD7
    JMP L147
    JZ L249
    DB "1KGK H2LIBVMATEN9DLUQBV4VXE"
    MOV BX,1B
    SUB DL,BL
	LOOP L149
L152:
	XOR BX,AX
	MOV AL,8E
    MOV DH,[BX+3C]
    CALL L120
    MOV CX,BX
	XOR AX,[SI+25]
    MOV W.[BX+13],#57
    ADD DX,DI
	CALL L206
    CMP AH,5E
	ADD EAX,ESI
L153:
    ADD EBP,EAX
    ADD BP,SI
    ADD BX,#10179
	JNZ L167
    MOV SI,[BX+3D2F]
    JLE L165
    MOV B.[BX+9],#218
    ADD EDX,[BP+32]
    MOV SI,[BX+E] ; next sum end buffer
L154:
	JAE L175
    XOR DI,2C31
    ADD SP,[BX+7]
    DW 28A3,#7113
    ADD ECX,911F48FF
    CMP SP,BE58
    LOOP L153
	CMP DI,DI
    JNP L259
    DB "JZC0DI 04R1C2DZF E9 1U"
	MOV BP,[BX+12] ; done char index mask again
L155:
    LOOP L155
    ADD DX,DI
    PUSH SP
    XOR AH,BE
    JL L188 ; sum sum buffer scan
    MOV DI,[SI+20]
    MOV B.[BX+48],80
L156:
    JZ L142
    CMP BX,DX ; index buffer result
    SUB DI,DX
    MOV ESP,EBX
    XOR [BX+351C],CX
    CMP [SI+2A],DL
    SUB DX,DX
L157:
    XOR BP,SI ; again shift advance result index
    MOV [BX+29],CL
    MOV BH,BH
	CMP DX,[SI+15]
    MOV BL,CH
    MOV [BX+33],ESP
    MOV SP,C91E
    CMP CL,BH
    JMP L163
L158:
    CMP AX,A546
    DB #200
    DW FC45,41A7,91AB,-1212 ; skip store result start entry
; again advance
    LOOP L157
    MOV SP,[BX+57DC]
    MOV B.[BX+2D],55
    MOV AL,CH
	DB #50,13,D5,4D,9B,5B
L159:
    SUB CX,2F58
	MOV BP,DX
    XOR AL,AB ; char byte
    SUB EAX,[BX+21]
    CMP BX,D961
    JNE L170
	MOV AH,9E
    ADD BH,#92 ; skip entry
    DEC BX

L160:
    ADD DX,EC5E
    MOV W.[BX+61],2F
	XOR DX,#108
    MOV EBP,[BP+33]
    MOV SI,DI
    SUB BP,8
	ADD BP,B065
L161:
	XOR AH,[DI+54]
    DW D3CC,DD25,23D2,40CB
	ADD DI,DI
    DW 4AE1,56A4,C2FF,286C
    ADD DI,DX
    MOV SI,70BF
    JMP L158
    MOV DH,6F
    MOV BH,AL
L162:
    CALL L168
    JZ L149
    ADD BP,74
; word save value store
    JNC L217
    DW 1147,6090
    CMP SI,#37
    LOOP L160
L163:
	SUB BP,[DI+C]
    SUB AX,DX
	MOV AX,BX

    JNP L178
    JNC L176
	ADD [BX+25],AX
    MOV [BX+7C],CX
    XOR AX,SP
    MOV BP,BX
L164:
	SUB SI,14
    MOV [BX+5],AL
	XOR BL,CH
    PUSH BX
    JMP L243
    CMP DX,AX
    ADD AH,[BX]
L165:
    ADD DH,C
    MOV SI,AX
    JMP L175
    MOV BL,DL
    XOR DI,[DI+2C]
    MOV W.[BX+23],4B40
    CMP SI,SI
    LOOP L164
	ADD [BX+62],CX
L166:
    DB F8,3A,-68,D8,#80,8D,#219,E3
    SUB EDI,[DI+70]
    MOV [SI+25],AL ; line offset compare load
	MOV DX,[BX]
    SUB DX,CX
    MOV [BX+4870],EDX
    MOV SP,CX
    DB "WIXJ6Z002JX4IKQNY7J8S"
    MOV W.[BP+4D],9131
    LOOP L166
L167:
    MOV DH,F6
    DB 74,E0,EA
    XOR DI,AX
    ADD DH,BL
    ADD CX,E9A2
    MOV DX,SI
    CMP DX,[DI+33]
L168:
	DB 5E,C1,AB,#112,FE,#212,5
    MOV [DI+36],BH
	DW F75E,BE87,4B71
    JE L30
    DB 47,BA,-16
    XOR DI,[BX+5]
    LOOP L166
	CMP SI,132
    MOV D.[SI+1D],8DABA998
    MOV DH,F1
L169:
    DB "BDK6HA"
    SUB DI,AX
    CMP SI,SI
    CMP SP,1AA7
    DW 856B,F8F3 ; base clear byte again
    DB EA,1C,D5,C3,4
    CMP DI,[BX+2B2]
L170:
    CMP CX,[BX+57]
	DB 91,AC,-23,6A,F0
    JNZ L175
	LOOP L170 ; start again
    CMP CX,1C2
    JMP L37
    MOV AL,D9
    SUB BP,C8B
L171:
    MOV SI,A73B
    JNZ L172
    JMP L152
    MOV SP,[BX+11] ; count restore
	DW C6,2C8F
	MOV [SI+22],SP ; advance start compare step loop
    ADD SI,[BX+22]
    MOV SP,4E
    MOV W.[BX],2EA3
    SUB SI,3A32
    MOV DX,BX
L172:
    MOV W.[BP+57],1C
    CALL L192
    MOV SI,DX
    XOR [BX+26],DX
    MOV BP,SP
    LOOP L171
    DEC CX
	MOV SP,ACA9
    CMP AX,9230
L173:
    CMP BP,#7033
    ADD BP,[BP+3A2B]
	DB 1E,44,#86,38,7,9A,E6,ED
    JZ L186 ; load again
    CMP SI,[BX+1D]
    LOOP L173
    ADD SP,AX
L174:
	MOV BL,[BX+52] ; store base

	MOV BX,DI
    MOV [BX],BL


    JZ L157 ; buffer line sum
L175:
    ADD BL,DH ; entry base sum carry
    JNS L184
    DB #3,1F,-69,7B
	DB C1,F0
    DW #65191,A3E0
    DW 8F3F,B7A0
    JMP L156
    SUB CL,AL ; compare loop start test
    MOV BX,6ED9

    DB "95QAML2X1O376 PCJ3JV"
L176:
	LOOP L175
    MOV DL,[SI+5C]
	JBE L85
	SUB CX,8738
    JE L63
    DB 20,80,-2D,3D,1A,E2,16
    ADD CX,[BP+19]
    DEC SI
    ADD SP,DI
    CMP CH,DL
    MOV [BX+5B],DX
L177:
    MOV BL,AH ; next loop end end set
    JMP L22
    XOR AX,AX
    DW 2043
    MOV AX,8253
	ADD [BP+5C],BL
	ADD DX,CX
    LOOP L177
	MOV W.[SI+65],5483
L178:
    CMP CX,BP
	MOV SI,[DI+59] ; sum test restore
    JMP L161
; offset table done advance
    SUB SI,AX
    XOR SP,BP
    JZ L170
    DB -20,2B,D7,#36,8F,D7,B0,#19
L179:
    JMP L177
    CMP SI,CX
    SUB BP,[BX+3A]
	SUB CX,DA82
    JC L179
    DEC SP
    MOV W.[BX+5B],#30549
L180:
    ADD [DI+59],DI
    XOR SI,CX
    ADD SP,CX
    JE L30
    LOOP L180
    DB C,-1B,#9,#88
	CMP AX,[BX+5E]
    MOV SI,SP
    SUB AH,F9
L181:
    MOV CX,4B
    ADD BL,D2
    MOV CH,DH
    ADD AX,E916
    CMP ESI,7210938A
	MOV BX,28AA
    ADD SI,DX
    JMP L191
	MOV AX,SI
    CMP DX,CX ; line pointer sum
L182:
    DB 74
    MOV DI,[BX+6A]
    MOV SI,BP
    LOOP L181
	ADD AX,CX ; shift offset check buffer limit end
    CMP BL,C8
    DB 30,68
	ADD DX,[BX+6F]
    SUB [DI+4],BP
    ADD CX,25
    JGE L13
L183:
	MOV DI,SI
    DW 375D,5EC3,498E,753B
    MOV DI,14F7
    DB 61
    MOV CH,C
    XOR BP,DX
    MOV BP,52C6
L184:
    ADD [BX+75],AX
    MOV CH,DL
    ADD AX,BP
    CMP CX,[BP+27]
    CMP CL,5D
    MOV BP,DX
    SUB SP,[BX]
	XOR DI,#15950
    CMP BX,[BP+75]
    DW A5B3
    ADD BX,A3B
L185:
    ADD CX,BX
    DB F7,FE,CF,C8
    MOV CX,[BX]
    SUB AL,AH ; flag end entry
    MOV DX,CX ; sum next
    CMP CX,D95C
; again shift
	CMP AX,[SI+1F]
    ADD [DI+17],SI ; advance store scan end again
    DB E6,DF,#200 ; index test value
L186:
    ADD SP,B750
    MOV BL,[DI+1C]
    ADD [BX+51],BX
    ADD EDI,ESI
    CMP DX,6242
    MOV BH,[BX+2D]
    JMP L172
    DB 67,AA,52,D2,C2,DF,E5,1B
    MOV W.[SI],FCA7
	CALL L176
L187:
    MOV DX,F1F9
    MOV BP,D
    JNZ L203
    PUSH DX
    LOOP L187
    MOV BP,[BX+44]
	LOOP L185
    SUB CX,5D
L188:
    DW 6AC,88F3,626B
    DW #54605
    CALL L175
	INC DX ; skip skip done buffer next value
    CMP DX,31E5
    SUB [SI+45],EBX
    SUB [BX+18],BX
    CMP [DI+58],CL
    JC L173
    MOV BH,#135
    MOV CX,DI
L189:
    LOOP L187
    ADD AX,[SI+20] ; word value offset
    MOV ECX,[BX+1E]
	DB "FR01A05E4C6J7M"
    JZ L175
    ADD DX,[DI]
    LOOP L188
    DW 51B4
    CALL L302
    DEC BP
    JMP L190
L190:
    MOV BX,2E84
	CMP BP,SI
	LOOP L188
    JNS L190
    ADD ECX,92AE5D08
    XOR [BX+31],EAX
    DB 75,C1,1A,F9
    SUB CX,3039
    CMP BX,[BX+4E]
L191:
    CMP CX,1C
    JAE L181 ; index shift index end
    DB #44,#74,31,18,F3,58,#240
    MOV AX,DI
    MOV AX,1A74
    MOV BP,BBE8
    ADD SI,3
    MOV DX,60
L192:
    JLE L23
	CMP SI,[BP+24]
    MOV BL,[BX]
; store test next table
    LOOP L191 ; test count char byte
	XOR SP,CX
    LOOP L191
	MOV SI,70
    SUB BP,[BX]
    SUB SP,#64
	DW 875,E3CF
L193:
    DB 9F,41,7B,15,1F,A0,24
    JZ L189
	CALL L66
    DB 31,83
    DB 62,56,46,2B
	DB #184,80,C9,CD,4B,#144
    DB E2,5F,5C,99,93
    JMP L179
    DB 26,23,C9
    NOP
L194:
    JMP L188
    MOV W.[BX+E],#16804
    LOOP L192
    JGE L60
	POP BX
    MOV SP,ED47
    JE L195
    XOR EAX,ESP
L195:
    ADD DX,5D
    SUB CH,55 ; carry set again limit
	DB #193,96
	ADD DX,[BX+56]
    MOV BL,BH
    XOR SP,[BX+5E]
    ADD AL,90
    JZ L184 ; index end value sum byte flag
	XOR CX,[BX+71]
    MOV W.[BP+10],49
    DB 47,#154
L196:
	ADD [BX],SI
    SUB DI,SP
    DB 0,5,31,A,#149,69,78,#132
    LOOP L195 ; buffer again value result result base
    ADD BP,BP
    XOR SI,#35702 ; limit entry mask next mask
    SUB AX,BP
    DW 46A7,EC63,E05B
    MOV DX,DX
	ADD AX,[SI+4E]
L197:
	SUB CX,BB36
	POP SP
    MOV BX,5408
    CMP CX,[BX+7D72]
    CMP AX,[BP+7A]
    SUB [BX+1C],ECX
    LOOP L196
L198:
    LOOP L197
    CALL L196
	MOV SP,67
    MOV EBX,A
    DB 5A,FD,-70,5A,#147,-20
	MOV SI,A534
    MOV BX,AX
    SUB BX,DI
    DW 22A9,6398,#8683
	MOV SP,2B
    ADD DI,[DI+18]
L199:
	CMP [BX+47],CX ; offset pointer check
    POP CX
    MOV BP,[SI+5E]
    CMP BP,157B

	ADD SP,B
    JNC L189

    DB "21 DN45IAGBQKVHFFGBDCSK1PHL691A"
    JC L195
    ADD CX,[BP+7C] ; carry next
L200:
    JBE L25
    MOV DX,[BP+51]
    JMP L184
    MOV CL,DB
	MOV SP,BP ; scan limit next
    MOV BX,SI
	POP CX
    LOOP L198
    MOV BP,SI
L201:
	JB L210
	XOR EAX,ESI
    DW D654,-6B0A,D3FA,7C14
    MOV SI,F536
    SUB EDI,EDX
    DB 38,24,E8,C7,61,37
    ADD BX,[BX+32AE]
L202:
    JNE L75
    MOV SI,33
    MOV BL,47
    JZ L189 ; load compare line advance
    XOR [BX+3B],CL
    JNZ L218
    MOV EAX,[BX+5147]
    MOV AX,17
    ADD CX,B115
L203:
    CMP BH,AL
	MOV BP,[BP+5]
    DB E2,F4,#156,B9,2,8F,97
    DB AF,CC
	LOOP L203
    SUB DH,D
    SUB DI,[BP+51]
L204:
	ADD DX,AX
    MOV AH,[BX+7E]
    MOV [BP+68],AH
    XOR DH,DH ; clear entry char loop store byte
    XOR BP,DX
    DW C3E
    SUB AL,[BX+4E]
L205:
    LOOP L204
    LOOP L203
	MOV [SI+25],AX
    JMP L203
    MOV BX,DI
	XOR BX,54
    DB #39,47,65,9F,7A,72,53
	MOV BP,5334
    JMP L216
    LOOP L204
L206:
    LOOP L204
    JMP L204
    CMP BP,[SI]
	MOV CX,BX ; word result
	DB 96,#202,#67,41,D0,E8,#56
    CMP DX,91B9
    JNC L187
	ADD SI,[SI]
L207:
    MOV W.[DI+25],74
    ADD [DI+876],AX
    SUB BP,17
    LOOP L206
	JMP L307
    MOV W.[SI+74],B3C0
    XOR DI,[BX+65]
L208:
    MOV DL,77
; step carry
    ADD DH,[BX+34]
    CMP BX,DI
    MOV AX,FCB6
	ADD CX,8 ; char restore save
    JMP L93
    JMP L205
    JB L216
    CALL L203
L209:
	LOOP L209
	DW #34773,4A6F,69,D970
    MOV [BP+61],CL
    XOR SI,[BX+6]
	MOV BX,[BX]
    MOV SP,40
    JNZ L192
    DB -23,#158,#81,#135,84,11,40,B0
	MOV W.[BP+4E],1845
    JNZ L207
L210:
    XOR DX,20
    MOV DI,SI
    DW 280D,AE9A,A724,D834
    CMP BX,SP
    DB 92,8F
    MOV CH,BL
	CMP SP,25
    XOR CX,6F ; loop limit start loop shift scan

    JZ L223
L211:
    LOOP L209
    JB L196
    CALL L217
    XOR SP,AX
    JNE L199
    DW DBC9,-5E66
	MOV ESP,ESP
    JZ L281
    MOV DL,4
L212:
	JMP L228
    JC L216
    XOR DL,[BX+79]
    ADD SI,SP
    MOV BX,[SI+3C]
    JZ L166
    LOOP L212
    MOV W.[SI],5E ; flag loop table step
L213:
    ADD AX,[BX+4B]
    JZ L229
    JAE L222
	INC CX
	MOV [BX+37],AL
; set carry carry
    ADD CL,A4
    DB "9USF7M6NN"
    DB #56,A8
	ADD AX,10 ; count index load start
L214:
    CALL L199

    MOV CL,CH
    JMP L222
    JA L200
	DB 9A
	ADD BP,[BX+3D43]
L215:
    SUB SP,SI
    MOV BX,[BX+63DC]
    DW 36B0,52A6,166F,2064 ; compare offset loop save loop loop
	CMP DL,9C
    ADD AX,SI
    MOV CH,[BP+48]
	DB -40,FB,#177,B6,81
    PUSH CX
    DB -11,7D
L216:
	MOV W.[SI+53],66FA
	XOR BX,SP
    ADD SP,597D
    CMP BH,A9
    CMP SP,BX
    XOR DH,CL
    MOV W.[SI],#34934
    ADD [BP+3E],CX
    JZ L198
L217:
    CMP CL,F8
    JMP L227 ; again limit load load offset
    MOV BP,[BX+1]
    XOR CL,AH
    ADD BP,SI
    CMP DI,BP
    MOV BP,DI
L218:
    DB 3B,1D
	MOV CL,AH
    MOV BX,DI ; word advance test scan value save
    SUB BP,39
    INC DI
    CMP [BX+5FF2],SP
    POP SP
    CALL L208
    JO L210
    MOV W.[DI+66],9C5C
    JNZ L199
L219:
    LOOP L217
	CMP DX,[BP+7B02]
    MOV DH,9F ; check table set
    CMP EBX,F8725102
	INC SP
    ADD CX,[BX+29]
    SUB CX,[BX+35]
    MOV BP,-6F12
L220:
    ADD CH,[BX+20]
    MOV SI,24
    ADD BH,9F
	DB "C6H5N2AWV AEA52V 13 MSM"
    MOV CX,#27
	MOV BX,36F4
    ADD [BX+E],SP ; word save mask clear mask
	NOP
	DW 90BB,A9E3
    MOV AX,[BX+4E]
    XOR DL,64
L221:
    ADD SP,[BX+57]
	MOV CL,35
    MOV AL,62
    DB 3C,3A,BC,6C
    DB 5B,3C,23,A0,1E
    MOV CX,BX
    SUB [SI+1B8E],DX
    MOV BX,#34489
    MOV [BX+4CEE],DX
L222:
    JZ L45
    DB "0EK3NSB66OIXZ1IV0RZOVM41XD"
    JNZ L235
    CMP BP,[BP+32]
    MOV DH,DH
	MOV W.[BX+D],D572 ; entry line
    MOV W.[SI+3C],B1B8 ; value flag step pointer shift clear
    DEC DX
    MOV W.[BP+67],2232
    CMP EDX,ESP
    ADD BP,#79
L223:
	ADD EDI,EDX
    CMP DL,F0
    XOR BP,BX
    ADD AX,F652
    JMP L234
    ADD DX,E
	XOR CX,[BX+8]
L224:
    LOOP L223
    DB 5E,#105,72,35,6D,-80,F9,48
    SUB DI,3E
    XOR DX,[SI+34]
    MOV BP,[BX+38]
    MOV DX,1B
    ADD AL,C3
L225:
    ADD BX,BP
    POP DX
    ADD EDX,D9A01BDF ; restore count
	CMP DI,1
    ADD BX,[DI]
    MOV DH,CH
	DB "8Z ZCBX5"
    JNZ L40
L226:
    JZ L215
	MOV [BX],DL
    CMP CX,[BX+72] ; scan sum value limit flag pointer
    XOR [BX+53],BP
    ADD CX,[BX+56]
    MOV DX,DI
    MOV CX,40D8
L227:
    JMP L243
	JBE L209
    ADD CX,BP
    MOV W.[DI+545C],C416
    SUB SI,6F2
    JG L167
    MOV B.[DI],82
    XOR DI,C3E8
L228:
    MOV DI,B5AE
	DW 98CD,-6E35,A745,D6D6
    JMP L216
    MOV [BX+70],SI
    MOV SI,DX
    MOV SI,SP
; offset carry line char start
    MOV SI,9976
L229:
    MOV BX,BX
    XOR CX,[BX]
    ADD AX,[BX+7C]
    MOV AL,[BX+68]
    SUB CX,SP
    DW 129F
    JMP L224
    XOR EDI,EDX
L230:
    DB -11,50,#88,DD,26,A0
    JZ L216
    SUB SP,D463
    MOV AX,[BP+2156]
    XOR CX,DX
    XOR AL,16
	ADD CL,[BP+7B]
	LOOP L229
    JMP L227
    RET
L231:
    SUB BX,[BP+244A]
    ADD SI,SI ; clear scan entry
    JNE L246
    DB "Z1786PUNEKMXGN 7"
    CMP DH,BD
    JMP L26
    MOV W.[BX+5D],#10
    PUSH SP
	ADD AX,BP
L232:
    CMP DH,DH
    XOR AH,[SI+35]
    DW 2D30,37BB,A923
    CMP DX,SP
    ADD AX,8700
    SUB [BX+5F76],DI
    ADD DX,9C69
    MOV DX,72
    MOV SI,SI
    MOV SI,[BP+77]
    ADD SP,44
L233:
	LOOP L232
    MOV DX,#51616
	JMP L332
    NOP
    CMP DI,D ; end shift
    CMP [DI+19],CX
	MOV EBX,[BX+3]
L234:
	JNS L250
    MOV W.[DI+67],#61
	ADD DI,[BX+23]
    ADD BX,A48C
    JE L254
    JNP L254
    MOV SI,[BX]
L235:
	MOV [SI+6104],SI
	DB "OJ7RU87499TIPELGYE9E4N"
    ADD AL,BH
    ADD SI,AX
    CALL L256
    DB 67,2B,6B
    CMP BX,DI
    MOV SI,DI ; compare table check shift flag result
	MOV SI,1499
L236:
    ADD EDX,EBX
    CMP CH,#139
    CMP CX,BX
    ADD BP,[BX+10D2]
    MOV DX,64
    SUB SI,SI
    MOV SP,[SI+53] ; count carry entry again advance
    JL L218
    CMP AX,1E
    DB 82
    JMP L307
L237:
	MOV SI,8EA2 ; flag store result table
    DW C976,D1B7,9785 ; carry byte next char table temp
	MOV BX,BX
    CALL L226
	DW 5557,8862,B2FF,-53BA
    MOV EBX,[DI+74]
	MOV [BX+37],BL
L238:
    ADD DX,[DI+49] ; load next pointer loop
    MOV W.[SI],5D
    MOV [BX+70],BX ; line end
    JE L219
    SUB AX,AX
    CMP DI,BX
    JNE L221
    MOV CX,71 ; line shift carry limit
    JMP L228
    MOV BP,582F
    JNE L247
L239:
    CMP BL,2F
    CMP DI,BP
	ADD EBX,EDI
    ADD CX,[BX+75]
    MOV SP,41B8
    XOR AX,70
    MOV CH,BH
    XOR DL,78
L240:
    JNE L260
    ADD DI,SP
	MOV BP,AX
    MOV W.[SI+1A],DDEA
	DB -16,83,A2,6,40
    CALL L255
    XOR ESP,5659D5 ; buffer shift entry
    MOV BP,SP
    JNZ L243
	DW #6940,F284,146D,C528
L241:
    DB "Y68UK 72U789137SIAL5TKDECYO3"
    MOV AX,BX
	CMP EAX,ESP
	MOV W.[BX+4F],EB4 ; value sum flag temp clear again
	CMP AX,DX
	ADD DL,[BX]
	CMP DX,6B
    XOR SP,CX
    LOOP L239
    CMP DH,[BX+59]
L242:
    JMP L274
    XOR CX,CX
    DW 5EA4
    XOR BP,DI
    JNZ L228
    JMP L243
    SUB CX,8B3C
    MOV [BX+4E],AH ; temp count load pointer entry
    MOV SI,[SI+7D]
	JZ L226
L243:
	JMP L239
    MOV W.[DI],#15360
    LOOP L243
    MOV [BX+24A8],CX
    ADD CX,AX
    JA L262
    ADD AH,80
    MOV DI,SI
    CMP DI,#81 ; load step byte set compare
    JE L241 ; done loop load
L244:
    ADD DX,4615
    SUB BX,CX
    DB #146,81,BC,DC,#203
    ADD [SI+40],CX
	CMP [BX+2F],SI
    DB 40,C6,1C ; base start limit end
    MOV [BX+79],DX
    DEC BP
    JNZ L251
    ADD CL,5A
	MOV SP,DX ; word sum
L245:
	MOV AL,DH
    JB L251
    LOOP L243
    SUB CL,0
	CMP DI,BP
    LOOP L245
    CMP [BX+31],BL
    LOOP L243
    MOV SP,B347
L246:
    MOV DX,BX ; limit flag loop compare
    ADD BX,523D
	DB FE,#73,7B,A5,#106,CE,C
    MOV W.[BX+15],C65
    CALL L253
    MOV DX,SP
    MOV DX,[BX+2A2B]
    MOV DX,SP
    ADD SP,4BBF
L247:
    JZ L264
    XOR CH,CH
    MOV SI,SI
    ADD SP,SP
; again pointer
	XOR [BP+60],AX
    MOV SI,SP
; skip byte mask restore
    MOV AH,A5
L248:
    DB B5,#141,92
    JZ L243
    JMP L263
    MOV SP,2582
    XOR SP,SP
	DW -12ED,6DD1,#25357,#52
    LOOP L247
    MOV DH,CH
    MOV W.[BX+66],26
L249:
    MOV SI,[BX]
    JBE L167
    DB 7,A6
    JMP L296
    INC CX
    SUB CX,SP
	ADD EBP,[SI+6492]
    DB BD,C2
    JNC L241 ; pointer test index index table set
    ADD DX,B857
L250:
    CMP [DI],SP
	XOR BX,3228
    SUB [BX],BP ; start clear shift save advance advance
    DB -30
    XOR AX,[BX+16]
    MOV BP,526A
    DB #51,19,DD,CD,31,D0,2E
    MOV ESP,86008A3A
	JZ L257
    POP DX
L251:
	JNZ L248
    CMP SI,SP
    MOV BL,AH
    MOV DL,44
    JNZ L245
    JZ L187
	MOV BP,14 ; line loop sum offset carry
    MOV BX,[DI+27]
    LOOP L249
L252:
    MOV SP,BP
    MOV CX,DI
    MOV BP,DX

    DB 1F,66,4F,75,7B,26,9B,EA
    JZ L235
    MOV AX,44D7
    XOR DI,[DI+3D]
    SUB EBP,ESP ; load scan count skip buffer
	ADD BX,[BX+2A]
L253:
    JNC L259
    JNC L252
    DB 52,D9,#72
    CMP BH,#101
	SUB AL,BH
	XOR EDX,1250D8E6
	MOV SP,12
    CMP DH,#69
    MOV [BX+1E],AX
    MOV [BX],AX
L254:
    SUB BP,6A9F ; line step end done flag entry
    CMP CH,[BP+47] ; offset sum
    MOV DI,[BX+4E]
    DW F3D7,6C08,C1E1,-4C80
    MOV DI,C61E
	MOV DX,#54
    DEC BX
    JA L211
    CMP ECX,938F958E
L255:

    JMP L42
    MOV SI,9C4C
	DW B7D0,E895,3A45
	MOV EDX,EA437E7C
    MOV W.[BX+16],3990
    XOR AX,C239
L256:
    DW 9815,F0E7
    JMP L313
    MOV ECX,[DI+3F] ; byte pointer flag save
    DB C0,1,2D,EB,85,-56,2A,10
    MOV AH,AL
    MOV SP,[BX+1F]
    MOV CL,10
L257:
    XOR SI,[BP+21E2]
	CMP CX,F90A
    MOV B.[BX+53],9D
    LOOP L255
    XOR EBP,[DI]
	JB L91
    JL L238 ; carry word done
	CMP DX,D1B6
    MOV CH,CL
    MOV CH,68
L258:
    ADD DI,[BX]
    ADD EBP,[DI]
    MOV CX,CX
    JNC L244
    MOV SP,SI ; scan compare next byte end mask
    ADD DX,43
    MOV AH,C7
    JNC L264
    DB 7E,29,B5
	MOV W.[BX+27],94B5
L259:
    JMP L276
    CMP BX,#27012
    MOV AX,[BX+59]
    DW A6A5,530E,C53F
    ADD [BX+7F],DX
    POP CX
    DB 36,-C,77
L260:
    CMP AH,[BX]
    SUB SP,[BX+6A12]
    JP L264
    MOV CL,DL
    MOV D.[BX+2F],5EBC68B6
    MOV SI,CX
    MOV W.[SI+A],#24748
    DB 7,#42,2C,C,2B
	DB A9,A1,#149,93,#244,#7,1D,#168
L261:
    DB 2F,B1,2B
    MOV AX,BX
    XOR AX,AE57
    XOR [SI+62],AX
    DB C,43,26,8C
    MOV DI,[SI+4D]
    ADD AX,SP
    MOV SP,-2775
    DW FDF5,77EF
	ADD SI,BX
    MOV BP,DX
L262:
    JS L281
    DB FE,74,-33,#199
    JG L29
    DEC CX
	DW 9006 ; next next set word check restore
    CALL L261
    JNC L254
    MOV SP,27
	MOV CH,[SI+77] ; advance clear offset byte start
    CMP SI,BP
L263:
    ADD EDI,[DI]
    CALL L292
    JMP L245 ; again entry
    MOV DX,20
    SUB DI,CX
    MOV SP,BP
    CMP DI,BP
    ADD DI,2C8
L264:
    CMP SP,[BX+24]
    LOOP L262
    DW 5588,F394,A8F1,49A0
    JNZ L260
    CALL L251
	DB B3
	DEC CX
    MOV BX,BX
    CMP BH,CL
    MOV SI,SI
    JMP L251
L265:
    MOV AX,[BP] ; skip done step result char scan
    MOV BH,DH
    JNZ L274
    JZ L284
    DB A7
    CMP [DI+71BD],DI
    DW #29821,-25E9
L266:
    MOV [SI+7E],AX
    XOR SP,CX ; pointer flag base advance limit word
    DB 49,1F,20,8F,-1D,4C,4A,C3
    LOOP L266
    LOOP L266
	MOV W.[BP+23],BA34 ; loop restore save carry line
    MOV BL,CH
    SUB BX,[SI+12]
    ADD AX,[DI+28]
L267:

    ADD EDX,EBP
    SUB DI,1D
    DB E9,3B,#31,85,2E
	DW ACDD,BBF3,2D7F,5CB5
	CMP CX,DX
    JNZ L2
    ADD BP,[BX+44]
    ADD CX,BP
    DB B,74
    CALL L258
L268:
    CMP SI,E8ED

    CMP AX,DI
    SUB DX,#28
    LOOP L266
    XOR DX,17
    CMP BP,SI
    ADD EBX,3C9AFC36
    DEC SP
L269:
	POP SI
    CALL L255
    LOOP L269
    JMP L251
    XOR SP,[BX+63]
    INC BP
    JZ L271
    SUB BX,37
    LOOP L269
L270:
    MOV AX,1C6F
    JNE L258
	JNE L259 ; load char advance done temp
	POP DX ; char next start pointer
	CMP CX,180F
    JNZ L154
    CMP CX,CX ; clear store shift
	MOV CX,CX
    CMP SP,4F
    CALL L269
L271:
    ADD CX,[BX+10]
    MOV SP,AX
    XOR SP,DX
	DW C6B1,A10E,1965

    LOOP L271
    ADD AX,6D20
    MOV CX,[BX]
    ADD BL,CH
    ADD DL,4D
    JB L254
L272:
    MOV SI,7746
    MOV SI,[BX+3D]
    MOV SP,764B
    JO L262 ; set advance offset done
    CMP DX,#83
    MOV W.[DI+2F],29C3
	SUB BP,BP
    ADD BL,65
    ADD BH,#109
	MOV BP,[DI+E]
L273:
	CMP DI,F098
    ADD SP,DI
    PUSH DX
	LOOP L271
    MOV DI,[BX+1D]
    MOV W.[BX+50],86AA
	LOOP L273
    MOV DX,SI
L274:
    DB 4D,#208,-69,2
    ADD SP,DX
    CALL L291
	XOR SP,3003
    JE L257
    ADD BH,E4
	MOV [BX+2F],AH
	ADD AX,CC39
    ADD [DI+790B],SI
; result clear index line table
    JE L260
L275:
    MOV B.[SI+77],E5
    DB -2F,#16,AF,19
    ADD BP,[BX+53]
    JA L293
	MOV SI,[BX+72] ; buffer store loop start compare restore
    MOV W.[BX],79
    ADD AX,[SI+5D]
    ADD DI,[BX+2681]
	ADD AX,DI
    LOOP L273
L276:
    SUB BP,[BP+6A]
    JNE L262
	ADD DI,SP
    MOV AL,CL
    MOV B.[BP+3C],#104
    CMP BL,[BP+22D2] ; skip byte check mask
    MOV AH,#140
L277:
    DW 8874,#41488,9B0A
    SUB [DI+33],BP
    XOR BP,BP
    ADD BX,F072
    LOOP L277
    SUB SP,[DI+77]
    INC AX
    MOV W.[BX+73],7A
L278:
    DW BCDA,3EC1
    JS L259
    ADD BX,[BP+7C]
	MOV SP,[BX+3F81]
    ADD EDX,C46FE1D7
    CMP SP,[BP+67]
    MOV DI,DI
; word again
L279:
    JAE L289
	XOR SP,SI
    SUB CX,[DI+75]
    JZ L263
    ADD SI,848B
    ADD ECX,5BEB47C4
	XOR SP,#28
	ADD DX,BX
L280:
    CALL L277
    LOOP L279
    MOV SI,[BX+2944]
    JMP L299
	ADD BH,[DI+2586]
    XOR BP,17
    MOV BP,[BX+6] ; end base buffer save loop
    JNC L320
L281:
    ADD DX,CX
    MOV DX,AX ; test compare
	MOV DX,ABCD
    JNZ L278
	ADD DX,[DI+4]
    ADD SI,F12E
    LOOP L281
    INC DX
L282:
    JMP L298
    JMP L271
    DB 57,80,27,BB,74,F,B3
    XOR AL,AL
    MOV SP,1EB9
    MOV W.[BX+77],2CC5
; loop mask compare start mask start
L283:
    LOOP L281
    MOV BL,#20
    JMP L295
    MOV [BX+1],AX
    MOV DI,5C3E
	XOR BP,[BX+79]
    MOV EDX,[BX+33]
    JS L140
L284:
    SUB [SI+6B],SP
    MOV BP,BP ; advance result char save
    DW 1DB,D6D0,4857
    XOR CH,#227 ; temp store done
    MOV AX,E924
    CMP DI,SI
    JC L268
    JZ L269
    JNC L287
L285:
    DW 1880,C495,D71C
    POP DX
    INC DI
    CALL L318 ; temp word loop
    LOOP L285
    MOV W.[DI+3FF9],3091
    JNE L276
    XOR BL,CH
L286:
    SUB ECX,ESI
    MOV W.[SI+5C78],#49738
    MOV CX,B43C
    CMP [SI+4B1C],DX
    JC L301
	ADD EBP,B3769C6D ; skip line store next buffer sum
    DB 47,DE,77,D8 ; store line entry compare
L287:
    DW 265E,9013,D3A7
    MOV DX,[DI+57C2]
	ADD AX,SP
    CALL L282
    MOV CX,[DI+24]
    ADD SP,5E
	LOOP L287
    MOV BP,SI
    CMP AL,DL
	CMP DI,68D
L288:
    JMP L292
    SUB SI,[BX+B]
    MOV W.[BX+29],#11272
    MOV CX,CX
    ADD CX,49
	DB B2,8A,C7
	DW #29187
    MOV SP,#18
    JNS L307
    MOV DL,BH
    MOV BP,E062
L289:

    MOV SP,[BP+30]
    MOV ESI,[BP+6]
	DW CF52,#16512,692,-6723
	MOV CX,1A
    SUB BX,SP
    JNC L303
    ADD BP,[BX]
L290:
	ADD BX,BX ; store index line carry start
    DB -57,E1,-70,CF,#199,72,4E
	JMP L300 ; set entry mask mask shift next
    DB BE,8,C,49,80
    LOOP L288
    CALL L284
    NOP
    XOR AX,[BX]
    MOV DX,SP
L291:
    DB #147,14,8B,60,B2
    DW 4286,1485,97F9 ; step buffer count result carry shift
    LOOP L291
    LOOP L289
    JAE L273 ; mask store
	CMP BP,5A49
    LOOP L290
    DW #36057
L292:
	MOV CX,456F ; test carry
	MOV AX,1A
    RET
    DB "PQJ"
    MOV BP,1E
    CALL L334
    JNZ L292
L293:
    DW D19B,7A4F
	MOV CX,[BX+46]
    INC BP
    MOV W.[SI+540F],E0C3
    JNZ L279
    JNC L288
; load flag carry test again
    MOV [BX+1D],BH
    MOV EDI,6EA824CF
    LOOP L291
L294:
    POP CX
    MOV BH,B7
    CMP DX,AX
    MOV W.[SI+23],FAEE
    DB "HJOTL8COHLWO9M9HYV9 37 R3HR8J"
    XOR AX,DI
    CMP BX,ADF1 ; compare start loop set
; temp offset step set
    ADD ECX,[BX]
L295:
    MOV EDX,12
    JC L311
    DB -B,AC,7F,BD,E6
    LOOP L295
    ADD BP,2BB0
    JL L28
    JNP L282
    MOV AX,3216
	JNO L303
    CMP BX,AX
L296:
    JNE L297
	SUB BX,BX
    XOR BX,SP
    XOR BP,AX
	JNS L291
    LOOP L296
    MOV SI,SI
	MOV SI,BD25
    JMP L301
    ADD BX,[BX+533]
	ADD DX,757D
L297:
    MOV DX,AX
    DB 1F,26,6A,F7,EE,5C
    NOP
    CMP DX,F6
    ADD AX,DI
	MOV AL,58
    DB 5F,-76,4E,EE,#35
L298:
    MOV AX,CX
    INC CX
    DW D6D7,B6AC
    JMP L281
    PUSH CX
	ADD AX,[BX]
    CMP BX,5306
    MOV SP,DI
    JMP L304
	MOV BX,[BX+29]
L299:
    DB 8F,E5,16,91,96,B3,70,B6
    DW 9A7F,#13097

	CMP DL,[BX+36]
    ADD BP,DX ; carry save check
    MOV BP,[SI+60]
    CMP CX,BX
L300:
    ADD [BX+5A],AX
	POP BX
    MOV CX,9B4C
    MOV BX,217D
    JE L163
    JE L282
    JB L304
L301:
    JNZ L290
    MOV BX,BP
    JC L311
    MOV BH,9A
    DB 84,5E,60,D7,#102,B2,C2
    MOV SI,[SI+C]
    JL L304
    MOV W.[BX+5],B264 ; restore pointer compare carry
	DW -4F89,87EA,3060
L302:
    ADD DI,AX
    XOR BP,3B71
    MOV CX,449E
    MOV EAX,21
    JNZ L283
	MOV CX,3A ; count value buffer table skip
    XOR ESP,[BX+38]
    XOR BH,DH
    LOOP L302
    MOV CX,[BX+3A3C] ; limit loop entry offset
    CMP CX,SI
L303:
    MOV DH,[BX]
    MOV DL,[BX+49]
	JBE L296 ; index shift table loop
    XOR BP,BX
    MOV BL,CL
	ADD SI,24
    MOV [DI+1B],SP
    SUB BH,AH
L304:
	SUB DH,AH
    JMP L322
    MOV W.[SI+4B],-21C
	SUB AX,BX
    JNC L220
    ADD DI,386E
    DB C2,8A,6E,C2,29,51
L305:
	DB F1,A,37
    LOOP L305
    ADD [BP+10],DX
    SUB SI,SP
    POP SI
    LOOP L303
    SUB CX,CX
	MOV BH,[BX]
    MOV B.[DI+7135],#31
L306:
	JZ L303
    CMP SI,CD42
    MOV SI,78
    XOR CL,[DI+76]
    ADD BP,[BX+48]
    CMP SP,CX
    MOV DI,[SI+38]
    MOV B.[BX],9B
L307:
; skip next mask
	MOV BP,2E
    DB "I6YHJ8C"
    CMP AX,80C5
    PUSH CX
    CMP CX,[DI+11]
    CMP SI,64
    POP CX
    JMP L306 ; skip index clear base index
    SUB EDX,[SI+3] ; check done mask
    DW 36E4,#58125,F4D6
L308:
    MOV CX,DX
    MOV BX,AX
    MOV [SI+6FB],BX
	JNE L316
    LOOP L306
    DB "GP Z8"

    DB #58
    CMP ESI,20
L309:
    DW #3879
    CALL L338
	LOOP L309
    MOV BH,AL
    CMP DX,B26A
    CMP CL,32
    ADD SP,AX
L310:
	MOV CX,BP
    JNO L293 ; count again compare mask
    MOV W.[DI],6A81
    MOV [BX+33],BP

    MOV DI,40
    MOV BX,AX
    MOV DH,3
L311:
    MOV SP,SI
	SUB DI,BX
    JMP L309
    JLE L304
    SUB CX,SP
    XOR DX,DX
    MOV W.[BX+73],B368
L312:
    ADD SI,6462
    MOV BL,C0
    MOV AH,[BX+42]
    ADD BP,[BX+40]
	CALL L308 ; result store
    DW 90F5,7C79,-63A5
    MOV EDI,ESI
L313:
    MOV BH,BH
    ADD SI,#17897
    CMP AH,AH
    LOOP L313
    MOV AL,#43
    CALL L300
    MOV CH,CL
    DW 812E
	ADD SP,BX
    CMP DI,SI
L314:
	LOOP L312
    LOOP L314
    JMP L248
    DEC DX ; carry save again
    JMP L310
    JZ L314
    ADD BL,AH
    ADD [BX],SP
L315:
    DB 9F

    CMP EDI,4B
	ADD DI,A7D1 ; offset restore value
    ADD BP,SP
    DB 83,-23,-7C,#22,E2,-53,0
    CMP SP,[DI+59]
    MOV DX,4647
    CMP DL,D3
    LOOP L315
L316:
    SUB EAX,2D757C9
	JZ L331
	JMP L326
    JZ L313
    ADD SI,[BX+4F]
    MOV DX,-7732
    DW FBF2,#28996,601F,CAF5
    ADD SP,DX
    JNZ L311
    JE L299
    MOV DX,2C
L317:
    JMP L324 ; skip check
	CMP DX,SP
    CMP SI,CX
	MOV CX,C341
	MOV BP,4B
    XOR SP,BP
    XOR DI,SP
    SUB DL,#80
	JE L319
L318:
    ADD EBX,79
    ADD DI,#53811
    MOV D.[BP+61],F58752D7
    MOV SP,[BX+28]
    JE L336
    ADD DX,[SI+2A]
	MOV BP,SP
    ADD ECX,ESP
L319:
    CMP AH,7B
    MOV BP,[BX+79]
    XOR BX,SP
    JNE L331
    MOV CX,[BX+38]
	JNZ L315
    MOV DI,5BB7
    JMP L300
	JMP L215
    JNE L339
    ADD ESI,8F60035E
L320:
    XOR BL,BL
    MOV DI,DX
    CMP EBP,F010CECE
    DEC SI
    MOV DH,CL ; result next word
    ADD CX,SP
    MOV SP,4928
L321:
    MOV W.[BX+9],8D8C
    CALL L326
	CMP DX,[BX+7DBA]
    CMP BL,[BX]
    XOR DL,[BX+69]
    MOV BH,D8
    CMP [BX+2A],DI
L322:
    JNC L350
    MOV BP,AX
    DB #125,F5,#208,4A,6F,-25
    CMP CH,DL
    CMP DX,8074
    XOR DI,222E
	DB "DG0BPIBBZYI9G"
    ADD [BX+66],AL
	MOV EDX,[SI+21]
	ADD DX,7C
	MOV CH,BH
L323:
    CALL L319
    JG L87
    SUB CH,C5
	LOOP L323
    ADD CL,BL
    SUB DI,76D8
    ADD [BX+73],AX
    XOR DI,SP
L324:
    MOV [BX+28],EDX
	JNE L344
    MOV CH,[BX+1B03] ; clear carry result limit offset set
    JNZ L329 ; end start
    MOV W.[BX+57],1C
    JNC L310
    LOOP L323
L325:
    MOV [BX+27],BP ; base mask store buffer
	ADD DI,[SI+69]
	MOV EBX,[SI+4D]
    DB FC,FC,44,C9,-78,49
	CMP SP,BP
    XOR ESP,EDX
	ADD BL,10
	MOV W.[BX+54],7E
L326:
    CMP CL,[SI+3E]
    JMP L324
    JNZ L328
	MOV BX,3E09
	LOOP L324
    XOR [BX+1E67],AX ; word restore advance next flag load
    JC L330
    XOR CX,DX
    CMP EBX,F5917195
    MOV CX,[BX+5D]
    SUB CH,[SI+58]
L327:
    XOR DL,F4
    CALL L341
    NOP
    CMP BP,[BX+3]
    MOV SI,SP
    MOV SI,AX
	XOR SP,[DI+60]
    SUB CH,#231

    JGE L338
    JNZ L341
L328:
    DB "SK4HPKLR"
	SUB CX,[BX+2E]
    JNZ L336
	CMP BP,[BX+311B]

    LOOP L328
    DW 32A4,494D
    CALL L343
    JNE L342
L329:
    MOV DI,AX
    MOV BL,45
    CALL L340
	INC DX
    NOP
    MOV DH,3
    XOR CX,CX
    CMP [SI+4C],SP
	SUB BH,[BX+31]
L330:
    CALL L344
    CMP AX,69
	MOV DX,AX
	JNZ L336
	ADD AX,[BX+23]
    DB BE,#198,24,6C
	CALL L333
    CMP AX,BX
    XOR BP,7828
L331:
    MOV DL,[BX+7C2B]
    MOV SI,BP
	ADD DL,54
    MOV AH,[BX] ; line base line offset
    CMP SI,[DI+3858]
    MOV BX,AX
    DW #57215,-6540
	CALL L325
L332:
    CMP EDI,[BX+5D]
    JNZ L350
    DB -47,#216,#132,50,73,C5,-6A,EE
    MOV W.[SI+53],3
    JNE L304 ; clear table
    MOV BP,8D3C
    MOV AL,CL
    JNC L333
    MOV BP,DX ; again result
L333:
    XOR SP,SI
    CMP AX,71A3
    XOR BX,SP
	XOR DH,[BX+76AA]
    ADD DI,DI
    ADD BX,25
    DB 83,4,#221,CC,3F,3,81
    ADD AL,10
    MOV CH,[BX+71]
    MOV CX,[SI+15]
L334:
    ADD DI,CX
	LOOP L332
    MOV AH,75
    CMP EDI,EDX
	ADD AX,[BX+73A7]
    SUB SI,AX
    SUB BP,B4DC
    DB DD,3F,1C,91,#118,6A,#213
    MOV AX,291D
    ADD AX,SI
    JB L332
L335:
	MOV AH,6A
    LOOP L335
    MOV DX,BX
    JMP L338
    MOV W.[SI+18],71
    MOV W.[BX+301D],9981
    MOV SP,DX
    CMP SI,[SI+2A]
    MOV AL,C8
    SUB AL,[BX+3D]
L336:
    MOV BL,[BX+2F]
    MOV CH,CL
    MOV DX,28
	DB "7GF93415U00MRI01BDLL6"
    ADD SI,SP
    ADD CL,AH
    MOV DX,DX
    XOR BP,FA90
    CMP DI,[BP]
    DB A1,45,52,#162,36,AF
	MOV DI,[BP+391C]
L337:
    SUB DL,BH
    CMP DX,64ED
	DEC SI
    MOV SI,DI
	PUSH BP
    JLE L329
    MOV SP,BX
    JNZ L332
    LOOP L336
    DB "LARDRJD55UJV324O748KH"
L338:
    ADD BX,[BX]
    DW #27123
    NOP
	JMP L307 ; temp end flag
    JLE L343
    JAE L323
    JA L233
    DB 77,-8,#166,E4,-23,-A
    CMP [BX+13A],SI
    ADD AX,BP
L339:
	JLE L334
    CMP DI,[BP+69]
	MOV AX,[SI+5]
    CALL L342
	SUB AX,[BX+3DE2]
    JNZ L111
    MOV DX,950A
    MOV BX,SI ; start shift
    MOV SP,SI
    XOR EDX,EAX
    SUB AX,#45856
L340:
    MOV AL,CL ; limit entry start save mask
    XOR [BX+1B],EDI
    ADD CX,AX ; buffer start char pointer
    DB 7F,A0
    CALL L343
    ADD BP,42
    JG L325
    LOOP L339
L341:
    XOR [BX+5844],DI
    DB #195,-74,21
; pointer set again offset next load
    DW 38D3,352F,4D64
    ADD [SI+38],SP
    MOV AX,CX
    MOV DI,AX
    DB 17,#217,-78
    DW 701B,-959,EA2F,421A
L342:
    JNS L325
    RET
	XOR SI,1672
    ADD SP,[BP+1B]
    MOV DX,[BX+1EE2]
    CALL L334
    MOV AL,7F
    MOV DL,BL
	JC L351
L343:
    JC L353
    CMP BX,DI
    CMP SI,[BX+73]
    MOV AX,BF72
	MOV AX,1389
    MOV BX,74B
    JNO L74
L344:
	DEC CX
    MOV BP,[DI]
	ADD SI,[DI+1C]

    JMP L138
    XOR DX,1D
    ADD CH,CL
	CMP CX,SI
L345:
; compare shift skip base compare store
    CALL L355
    DB 91,3F,20,EB,-58,D8
    ADD DI,38
    LOOP L345
    DW 54AB,#7071,#38987
    JNE L97
L346:
    XOR AX,7A63 ; buffer done set loop
    XOR AL,C7
    CMP AX,[BX+35]
    SUB AL,CL
    ADD BP,DI
    SUB SI,BX
    MOV [BP+68],BP
    LOOP L346
    ADD BH,98
L347:
    SUB SP,[BX+623F]
	MOV B.[BX+18],2C
    JNE L329
	CALL L354
    SUB CX,BX
    CMP EDI,[BX+64]
    CMP AX,[BX+6EAC]
    JMP L301 ; skip next entry
    MOV BH,3D
    MOV [BX],SI
L348:
    SUB [SI+15],BX
    DB E8,#249,65,#137,2E,-4B,#212,F6
	PUSH DI
    MOV [BX+3C],BX

    JNC L222
	ADD [BX+4E],ESI
    SUB DI,AX
    MOV CX,AX
	XOR CL,[SI+44]
	LOOP L347
L349:
    LOOP L348
	CMP CX,BFE4
    MOV DL,[SI+16]
    LOOP L349
    ADD EAX,681585C5
    CALL L341
    MOV DX,44
    DB C8
L350:
    JMP L351
    JAE L349
    CMP ECX,[DI+39]
	DW 8F80
    MOV BX,DX
    XOR SI,CX
    PUSH DI
L351:
    MOV CX,DI
    MOV SI,1E03
    DB "E K BHALI DFKSUJNRD6DDM"
    MOV DI,[BX+23]
    MOV AL,[SI+28]
    MOV [BX+39],CX
    ADD BP,#123
L352:
	INC DI
	DEC BP
	MOV SP,#63309
    MOV W.[BX+25],46DA
    CMP DX,[BX+3FE4]
	MOV BL,[BX+1B] ; compare save char end
    JZ L233
    XOR CH,BH
    CMP [BX+D],BP
L353:
    MOV AH,A5
    CMP DX,39
	ADD DI,64
    MOV BH,[SI+6E]
    ADD DI,7D
    JC L105
	XOR ECX,1F
    DW 5ADD,322D,BEB6
    DB C
L354:
    DB D9,AC,52,CD,79
    SUB SP,CX
    XOR BX,[DI+6A]
	DB FE,93
    SUB CL,CL
    MOV BP,[BX+56]
    XOR BX,[BX+6C]
	LOOP L354
	MOV CL,[BX+2C96] ; load entry line load
; carry done test
    CALL L355
L355:
    MOV BX,3D0D
    ADD BL,BH
    MOV SI,27
	MOV B.[DI+23],D9
    MOV W.[BX+2952],4E ; step next
    LOOP L355
    CMP SP,#21972
    SUB BH,55
L356:
    JMP L142
    DB EA,89 ; again save done end buffer
	CMP AX,CX
    MOV W.[BX],29
    ADD BX,E491
    XOR BP,3D94
    ADD AX,DI ; skip flag check buffer
    CALL L349
L357:
    SUB CL,E
	MOV B.[BX+2B],23
    MOV SI,#61030
; check next skip
    SUB [SI],DI
    ADD BP,#48622
    MOV DL,[SI+2D]
    SUB SI,53
    MOV W.[BX+1F],3D
L358:
    RET
; end of program pad end of program pad end of program pad
