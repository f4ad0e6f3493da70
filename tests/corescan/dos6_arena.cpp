#include "dos6_arena.h"

Dos6Arena BuildDos6Arena() {
    Dos6Arena a;
    MemoryImageBuilder& m = a.memory;
    m.SetDosVersion(6, 22);
    m.SetUmbLinkMcb(a.linkMcb);
    m.SetXms(0xB0, 0x0C00);
    m.SetOs("");
    // DOS's built-in devices in its data area, then a driver loaded by DEVICE=.
    m.AddDevice(0x0070, 0x0200, 0x8013, "CON");
    m.AddDevice(0x0070, 0x0212, 0x8000, "AUX");
    m.AddDevice(0x0070, 0x0224, 0xA0C0, "PRN");
    m.AddDevice(0x0070, 0x0236, 0x8008, "CLOCK$");
    m.AddDevice(0x0070, 0x0248, 0x0842,
                "\x03"
                "DRIVES"); // a block device: 3 units
    m.AddDevice(0x0070, 0x025A, 0x8000, "COM1");
    m.AddDevice(0x0070, 0x026C, 0xA0C0, "LPT1");
    m.AddDevice(0x0070, 0x027E, 0xA0C0, "LPT2");
    m.AddDevice(0x0070, 0x0290, 0xA0C0, "LPT3");
    m.AddDevice(0x0254, 0x0000, 0xA000, "XMSXXXX0"); // HIMEM.SYS inside DOS's data block

    const uint16_t first = 0x0253;
    m.SetFirstMcb(first);
    ChainBuilder c(m, first);
    c.Block(0x0008, 0x0185, "SD");
    a.shell = c.AddShell(0x00A8, 0x0020, &a.masterEnvironment);
    ChainBuilder::Program sk;
    sk.path = "C:\\UTIL\\SK.COM";
    sk.tail = " /R";
    sk.parent = a.shell;
    sk.environmentParagraphs = 10;
    sk.programParagraphs = 0x0400;
    sk.variables = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL"};
    a.sk = c.AddProgram(sk, &a.skEnvironment);
    c.FreeBlock(0x0040); // what a program left when it ended
    a.outerBatch = c.AddBatch(a.shell, 0, "C:\\BATCH\\START.BAT", "net");
    a.innerBatch = c.AddBatch(a.shell, a.outerBatch, "C:\\BATCH\\PLIX.BAT", "setup fast");
    ChainBuilder::Program tool;
    tool.path = "C:\\UTIL\\CORESCAN.EXE";
    tool.tail = "";
    tool.parent = a.shell;
    tool.environmentParagraphs = 12;
    tool.programParagraphs = 0x1000;
    tool.variables = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$P$G"};
    a.tool = c.AddProgram(tool, &a.toolEnvironment);
    c.FreeBlock(static_cast<uint16_t>(a.linkMcb - c.NextSegment()));
    // The link MCB: 'Z' while upper memory is unlinked, covering the adapter area.
    c.Block(0x0008, static_cast<uint16_t>(a.upperStart - a.linkMcb - 1), "SC");
    c.End();
    m.SetOwnPsp(a.tool);

    ChainBuilder u(m, a.upperStart);
    ChainBuilder::Program mouse;
    mouse.path = "C:\\MOUSE\\MOUSE.COM";
    mouse.tail = " /Y";
    mouse.parent = a.shell;
    mouse.environmentParagraphs = 20;
    mouse.programParagraphs = 0x0340;
    mouse.variables = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
    a.mouse = u.AddProgram(mouse, &a.mouseEnvironment);
    u.Block(0x0008, 0x0100, "SC"); // an area the memory manager keeps out
    u.EndWithFreeUpTo(0xEFFF);
    return a;
}
