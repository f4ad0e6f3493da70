/* A small-model DOS program: the MZ header, then the code segment, then the data segment.
 * Code and data each start at offset 0 of their own segment; the start-up code points DS, ES
 * and SS at the data segment, so the header needs no relocations. The output is ELF, so that
 * --gc-sections works; objcopy -O binary then lays the sections out by load address. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The data segment runs up to the stack top; a top of 10000h would wrap at the first push. */
lt_stack_top = 0xFFF0;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                     /* "MZ" */
    SHORT(lt_file_bytes % 512)                        /* bytes in the last page */
    SHORT((lt_file_bytes + 511) / 512)                /* pages */
    SHORT(0)                                          /* relocations */
    SHORT(2)                                          /* header paragraphs */
    SHORT((lt_stack_top + 15) / 16 - lt_data_file_paragraphs) /* least extra memory */
    SHORT(0xFFFF)                                     /* most extra memory */
    SHORT(lt_code_paragraphs)                         /* SS, from the load segment */
    SHORT(lt_stack_top)                               /* SP */
    SHORT(0)                                          /* checksum */
    SHORT(_start)                                     /* IP */
    SHORT(0)                                          /* CS */
    SHORT(0x1C)                                       /* relocation table */
    SHORT(0)                                          /* overlay */
    LONG(0) LONG(0)
  }

  .text 0 : AT(0x20)
  {
    KEEP(*(.startup))
    *(.text .text.*)
    . = ALIGN(16);
  }
  lt_code_bytes = SIZEOF(.text);
  lt_code_paragraphs = lt_code_bytes / 16;

  .data 0 : AT(0x20 + lt_code_bytes)
  {
    /* Offset 0 stays unused, so that no object has the address of a null pointer. */
    LONG(0) LONG(0) LONG(0) LONG(0)
    *(.rodata .rodata.*)
    . = ALIGN(4);
    lt_init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    lt_init_array_end = .;
    *(.data .data.*)
    . = ALIGN(2);
  }
  lt_data_file_bytes = SIZEOF(.data);
  lt_data_file_paragraphs = (lt_data_file_bytes + 15) / 16;
  lt_file_bytes = 0x20 + lt_code_bytes + lt_data_file_bytes;

  .bss (NOLOAD) : AT(0x20 + lt_code_bytes + lt_data_file_bytes)
  {
    lt_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    lt_bss_end = .;
  }

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.ctors) *(.dtors) }
}

ASSERT(lt_code_bytes <= 0x10000, "the code does not fit one 64 KB segment")
ASSERT(lt_bss_end + 0x800 <= lt_stack_top, "data and bss leave less than 2 KB of stack")
