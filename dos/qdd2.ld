/* The DOS executable: a 32-byte MZ header, then one image that DOS loads
   right after the program segment prefix. CS and SS are set to the PSP's
   segment (0xFFF0 paragraphs from the load segment), so the PSP, code,
   data, BSS and stack share one 64 KB segment, laid out as in a .COM file:
   the image starts at offset 0x100 and the stack ends the segment's used part.
   The header's fields follow from the symbols below; no relocations.
   The link writes an ELF file (the linker discards unused sections only
   then); objcopy -O binary turns it into the executable. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_SIZE = 2048;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                        /* "MZ" */
        SHORT(__file_size % 512)             /* bytes in the last 512-byte page */
        SHORT((__file_size + 511) / 512)     /* pages, header included */
        SHORT(0)                             /* relocation entries */
        SHORT(2)                             /* header size in paragraphs */
        SHORT(__extra_paragraphs)            /* memory needed beyond the image */
        SHORT(__extra_paragraphs)            /* and no more, DOS keeps the rest */
        SHORT(0xFFF0)                        /* SS, relative to the load segment */
        SHORT(__stack_top)                   /* SP */
        SHORT(0)                             /* checksum, unused */
        SHORT(_start)                        /* IP */
        SHORT(0xFFF0)                        /* CS */
        SHORT(0x1C)                          /* relocation table offset */
        SHORT(0)                             /* overlay number */
        LONG(0)                              /* up to the 2 paragraphs */
    }

    .text 0x100 : AT(32)
    {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data :
    {
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    __image_end = .;
    __file_size = 32 + __image_end - 0x100;

    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    .stack (NOLOAD) : ALIGN(16)
    {
        __stack_bottom = .;
        . += STACK_SIZE;
        __stack_top = .;
    }
    __extra_paragraphs = (__stack_top - __image_end + 15) / 16;

    ASSERT(__stack_top < 0x10000, "code, data, BSS and stack do not fit in one 64 KB segment")

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors) }
}
