[BITS 10]
        finit
        fld [si]
        fld fw.[ebx]
        fadd st,st(2)
        fmul [di]
        fdiv st,st(3)
        fdivp st(1),st
        fxch
        fxch st(4)
        fstp st(3)
        fst [si]
        fstcw [si]
        fistp [di]
        fild fw.[si]
        fsqrt
        fsincos
        fyl2xp1
        fwait
        emms
        movq mm0,mm1
        movd mm1,eax
        paddusb mm0,[si]
        packsswb mm2,mm3
