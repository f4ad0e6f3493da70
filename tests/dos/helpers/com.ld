/* A .COM program: one segment, loaded at offset 100h after its PSP, no header. Code, data and
   bss all go into the file, the bss as zeros, so that nothing relies on DOS clearing memory. */
OUTPUT_FORMAT("elf32-i386")
SECTIONS
{
  .text 0x100 : { *(.text) *(.data) *(.bss) *(COMMON) }
  /DISCARD/ : { *(.note*) *(.comment) }
}
