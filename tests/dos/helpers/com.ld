/* A .COM program: one segment, loaded at offset 100h after its PSP. */
OUTPUT_FORMAT("elf32-i386")
SECTIONS
{
  .text 0x100 : { *(.text) *(.data) *(.bss) }
  /DISCARD/ : { *(.note*) *(.comment) }
}
