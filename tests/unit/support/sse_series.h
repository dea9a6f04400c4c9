#pragma once
// One 32-bit program that computes with doubles through SSE2, written in the
// dialect and in nasm's syntax: sqrt(6 * (1/1² + … + 1/1000²)) × 1,000,000,
// cut to an integer and printed in decimal through INT 21h AH=40. The value
// it must print is computed here with the same double operations.
#include <cmath>
#include <string>

inline std::string SeriesExpectedOutput() {
  double sum = 0;
  for (int k = 1; k <= 1000; ++k) {
    const double square = static_cast<double>(k) * static_cast<double>(k);
    sum += 1.0 / square;
  }
  return std::to_string(static_cast<long>(std::sqrt(sum * 6.0) * 1000000.0));
}

// The same instructions in both syntaxes; the dialect's numbers are
// hexadecimal unless written with '#'.
inline std::string SeriesProgram(bool nasmSyntax) {
  const char* text = nasmSyntax ?
      "org 0x400000\n"
      "xorpd xmm0,xmm0\nmov eax,1\ncvtsi2sd xmm4,eax\nmov ecx,1\n"
      "term: cvtsi2sd xmm1,ecx\nmulsd xmm1,xmm1\nmovapd xmm2,xmm4\ndivsd xmm2,xmm1\naddsd xmm0,xmm2\n"
      "inc ecx\ncmp ecx,1001\njnz near term\n"
      "mov eax,6\ncvtsi2sd xmm3,eax\nmulsd xmm0,xmm3\nsqrtsd xmm0,xmm0\n"
      "mov eax,1000000\ncvtsi2sd xmm3,eax\nmulsd xmm0,xmm3\ncvttsd2si eax,xmm0\n"
      "mov edi,buffer+16\nmov ebx,10\n"
      "digit: xor edx,edx\ndiv ebx\nadd dl,0x30\ndec edi\nmov [edi],dl\ntest eax,eax\njnz near digit\n"
      "mov edx,edi\nmov ecx,buffer+16\nsub ecx,edi\nmov ebx,1\nmov ah,0x40\nint 0x21\n"
      "mov ax,0x4c00\nint 0x21\nbuffer: times 16 db 0\n"
    :
      "[BITS 20]\n[ORG 400000]\n"
      "XORPD XMM0,XMM0\nMOV EAX,1\nCVTSI2SD XMM4,EAX\nMOV ECX,1\n"
      "TERM: CVTSI2SD XMM1,ECX\nMULSD XMM1,XMM1\nMOVAPD XMM2,XMM4\nDIVSD XMM2,XMM1\nADDSD XMM0,XMM2\n"
      "INC ECX\nCMP ECX,#1001\nJNZ TERM\n"
      "MOV EAX,6\nCVTSI2SD XMM3,EAX\nMULSD XMM0,XMM3\nSQRTSD XMM0,XMM0\n"
      "MOV EAX,#1000000\nCVTSI2SD XMM3,EAX\nMULSD XMM0,XMM3\nCVTTSD2SI EAX,XMM0\n"
      "MOV EDI,BUFFER+#16\nMOV EBX,#10\n"
      "DIGIT: XOR EDX,EDX\nDIV EBX\nADD DL,30\nDEC EDI\nMOV [EDI],DL\nTEST EAX,EAX\nJNZ DIGIT\n"
      "MOV EDX,EDI\nMOV ECX,BUFFER+#16\nSUB ECX,EDI\nMOV EBX,1\nMOV AH,40\nINT 21\n"
      "MOV AX,4C00\nINT 21\nBUFFER: DB #16 DUP (0)\n";
  return text;
}
