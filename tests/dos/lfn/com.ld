/* A .COM program: one segment, loaded at offset 100h, no header. */
SECTIONS {
  . = 0x100;
  .text : { *(.text) }
  .data : { *(.data) }
  .bss (NOLOAD) : { *(.bss) }
  /DISCARD/ : { *(.note*) *(.comment) }
}
