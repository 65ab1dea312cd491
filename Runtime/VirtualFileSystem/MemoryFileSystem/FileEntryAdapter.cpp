/*
 * Passes an entry's I/O on to a MemoryFile through an adapter that lives on the heap and deletes
 * itself. Open stores the file pointer in the entry as an integer, and the reads, writes, seeks
 * and length changes fetch it back from there, so they work only between Open and Close. Close
 * ends the adapter's life, which makes it the last call allowed on it.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/FileEntryAdapter.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/IFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

namespace
{
class FileEntryAdapter : public IFile
{
public:
    FileEntryAdapter(MemLabelId label, MemoryFile* file, bool owns) : m_Label(label), m_File(file), m_Owns(owns) {}

    // Permission and behavior are ignored: the mode given to the MemoryFile decides later whether
    // a read or write succeeds. The position is not rewound either.
    bool Open(FileSystemEntry& entry, FilePermission, FileOpenBehavior) override
    {
        entry.SetFileData(reinterpret_cast<intptr_t>(m_File));
        return true;
    }
    bool Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr && file->Read(count, buffer, actual);
    }
    bool Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr && file->Read(position, count, buffer, actual);
    }
    bool Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr && file->Write(count, buffer, actual);
    }
    bool Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr && file->Write(position, count, buffer, actual);
    }
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr && file->Seek(offset, origin);
    }
    uint64_t Position(FileSystemEntry& entry) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr ? file->Position() : 0;
    }
    bool SetLength(FileSystemEntry& entry, uint64_t length) override
    {
        MemoryFile* file = Held(entry);
        return file != nullptr && file->SetLength(length);
    }
    // Also before Open: the size of the held object.
    uint64_t Size(FileSystemEntry&) override
    {
        return m_File != nullptr ? m_File->Size() : 0;
    }
    // A file that is not owned is neither closed nor deleted here; its holder still has to do
    // that, and the result is then true.
    bool Close(FileSystemEntry& entry) override
    {
        bool closed = true;
        if (m_Owns && m_File != nullptr)
        {
            closed = m_File->Close();
            TOLVA_DELETE(m_File, m_Label);
        }
        entry.SetFileData(0);
        entry.Bind(nullptr, nullptr);
        // The label is copied out first because m_Label is destroyed with the adapter. After the
        // delete no member may be touched, so the result waits in a local too.
        const MemLabelId label = m_Label;
        TOLVA_DELETE(this, label);
        return closed;
    }

private:
    // Gives null while the entry's file data is 0, which the callers turn into false or position
    // 0.
    MemoryFile* Held(FileSystemEntry& entry) const { return reinterpret_cast<MemoryFile*>(entry.GetFileData()); }

    MemLabelId m_Label;
    MemoryFile* m_File;
    bool m_Owns;
};
}

void BindFileToEntry(FileSystemEntry& entry, MemLabelId label, MemoryFile* file, bool owns)
{
    entry.Bind(nullptr, TOLVA_NEW(FileEntryAdapter, label)(label, file, owns));
}

void CreateMemoryFileEntry(FileSystemEntry& entry, MemLabelId label, FilePermission permission, void* buffer,
                           uint64_t size, bool takeOwnership)
{
    SingleBufferMemoryFileData* data = TOLVA_NEW(SingleBufferMemoryFileData, label)(label, buffer, size, takeOwnership);
    MemoryFile* file = TOLVA_NEW(MemoryFile, label)(label, data, permission);
    // The file took its own reference in its constructor, so dropping the creator's leaves the
    // file as sole holder, and the bytes object goes when the file closes.
    data->Release();
    BindFileToEntry(entry, label, file, true);
}
