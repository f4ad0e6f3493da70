// Lays out DOS memory images in code: MCB chains in conventional and upper memory, PSPs with
// their tails and parents, environments with the program-path trailer, the command shell and its
// master environment, batch context blocks, the device chain, and the services' answers. The
// image runs an ImageArena in tests and is written out as a snapshot for the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corescan/image_arena.h"

class MemoryImageBuilder {
  public:
    // DOS 6.22, 640 KB, List of Lists at 0116:0026 with the NUL device in it, 25 rows, no upper
    // memory link MCB and no XMS driver.
    MemoryImageBuilder();

    // Raw memory. Writing grows the image; bytes below the highest written one read as zero,
    // bytes beyond it as FFh.
    void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
    void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
    void PokeBytes(uint16_t segment, uint16_t offset, const std::string& bytes);
    uint16_t PeekWord(uint16_t segment, uint16_t offset) const;
    void GrowTo(uint32_t bytes); // zero-filled up to this length

    // Services.
    corescan::MachineAnswers& Answers() { return answers_; }
    const corescan::MachineAnswers& Answers() const { return answers_; }
    void SetDosVersion(uint8_t major, uint8_t minor);
    void SetConventionalKb(uint16_t kb) { answers_.ConventionalKb = kb; }
    void SetOwnPsp(uint16_t psp) { answers_.OwnPsp = psp; }
    void SetUmbLink(bool linked) { answers_.UmbLink = linked ? 1 : 0; }
    void SetUmbLinkMcb(uint16_t mcb);
    // An XMS driver whose function 10h answers with this code (00h grants segment).
    void SetXms(uint8_t answer, uint16_t size = 0, uint16_t segment = 0);
    void SetOs(const std::string& os) { os_ = os; }
    void SetBiosRows(uint8_t rowsMinusOne);

    // The arena's start, stored in the word before the List of Lists.
    void SetFirstMcb(uint16_t mcb);
    uint16_t FirstMcb() const;

    // One MCB header; a name shorter than 8 bytes ends with a zero byte.
    void WriteMcb(uint16_t mcb, uint8_t signature, uint16_t owner, uint16_t paragraphs,
                  const std::string& name = "");
    // A PSP at segment: INT 20h, parent, environment, tail (length byte, text, CR).
    void WritePsp(uint16_t psp, uint16_t parent, uint16_t environment, const std::string& tail);
    // Variables "NAME=value" each ended by a zero byte, an empty one, then 0001h and the path.
    void WriteEnvironment(uint16_t segment, const std::vector<std::string>& variables,
                          const std::string& programPath, bool withPath = true);
    // A batch context block: first byte 0, the parent word, the path, zero, and the parameters
    // ended by a zero.
    void WriteBatchContext(uint16_t segment, uint16_t parent, const std::string& path,
                           const std::string& parameters);
    // Appends a device header at segment:offset to the chain that starts at the NUL device.
    void AddDevice(uint16_t segment, uint16_t offset, uint16_t attribute, const std::string& name);

    const std::vector<uint8_t>& Image() const { return image_; }
    std::string SnapshotHeader() const; // the header lines and the empty line
    std::string SnapshotBytes() const;  // header and image
    void WriteSnapshot(const std::string& path) const;

  private:
    std::vector<uint8_t> image_;
    corescan::MachineAnswers answers_;
    std::string os_;
    uint16_t lastDeviceSegment_;
    uint16_t lastDeviceOffset_;
};

// Lays blocks one after another from a first MCB, keeping the chain's signatures right: every
// block is 'M' until End makes the last one 'Z'.
class ChainBuilder {
  public:
    ChainBuilder(MemoryImageBuilder& memory, uint16_t firstMcb);

    // The block segment the next block will get (its MCB stands one paragraph below).
    uint16_t NextSegment() const { return static_cast<uint16_t>(next_ + 1); }
    // A block of any content; returns its block segment.
    uint16_t Block(uint16_t owner, uint16_t paragraphs, const std::string& name = "");
    uint16_t FreeBlock(uint16_t paragraphs) { return Block(0, paragraphs); }
    // A program: its environment block first, then the program block with its PSP; the MCB
    // name is the program's name as DOS 4 and later write it. Returns the PSP segment.
    struct Program {
        std::string path;
        std::string tail;
        uint16_t parent = 0;
        std::vector<std::string> variables = {"PATH=C:\\DOS"};
        uint16_t environmentParagraphs = 10;
        uint16_t programParagraphs = 200;
        bool withEnvironment = true;
        bool withPath = true; // the environment ends with the program's path
    };
    uint16_t AddProgram(const Program& program, uint16_t* environment = nullptr);
    // The command shell: its own parent, its block, then its master environment.
    uint16_t AddShell(uint16_t programParagraphs, uint16_t environmentParagraphs,
                      uint16_t* environment = nullptr);
    // A batch context block owned by the shell.
    uint16_t AddBatch(uint16_t shell, uint16_t parent, const std::string& path,
                      const std::string& parameters, uint16_t paragraphs = 12);
    // Makes the last block 'Z'.
    void End();
    // A last free block reaching up to (not including) the top segment, as 'Z'.
    uint16_t EndWithFreeUpTo(uint16_t top);
    // The last block reaches up to (not including) the top segment, keeping 'M', so that a chain
    // can go on from there.
    void ReachUpTo(uint16_t top);
    uint16_t LastMcb() const { return last_; }

  private:
    MemoryImageBuilder& memory_;
    uint16_t next_;
    uint16_t last_;
    bool any_;
};

// The program name DOS writes into an MCB: the file name without extension, upper case, 8 bytes.
std::string McbNameOf(const std::string& path);
