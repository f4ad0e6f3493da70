// What the host knows of its open handles.
#pragma once

#include <sys/stat.h>

#include <string>

// The host's facts about its open handles (host_handles.cpp). A file opened to be read is noted
// with the fstat made at its open; a file made by an exclusive creation is known to be a new
// regular file. Every change through a handle (write, permission bits, stamp) outdates its
// look; identity and kind stay until its close.
void NoteOpenedHandle(int fd, const struct stat& st, const std::string& path, bool notLink);
void NoteCreatedFile(int fd, const std::string& path);
bool HandleStat(int fd, struct stat& st);
// The path a handle was created or named under by the program (empty for an unnamed file).
bool HandlePath(int fd, std::string& path);
bool HandleKind(int fd, mode_t& kind);
bool HandleIdentity(int fd, dev_t& device, ino_t& inode, mode_t& kind);
void HandleChanged(int fd);
void HandleClosed(int fd);
// Whether a handle open now was opened under exactly this host path, which was no link then.
bool OpenAsNoLink(const std::string& path);
// An entry added, removed or renamed by the host: no handle's fact about that path holds.
void ForgetPathFacts(const std::string& path);
