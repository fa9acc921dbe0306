// A file written whole beside the file it is to become and only then given
// that name, so that a kill, a full disk or a failed write never leaves a
// part of it under the name: the name holds the old file or the new one.
// Every file the program writes in place of another goes this way (the
// exports through whole_file, which adds a stream), but for the database
// folder's own save: its queue and its item file must change together, as
// one step, which a writer that puts one file in place cannot give. They are
// written under the folder's fixed temporaries (elements.tmp, queue.tmp),
// by whose names an open finishes a committed save or clears an unfinished
// one, and put in place as a pair behind the save's commit mark
// (dbfolder.cpp); elements.xml follows them the same way.
//
// The temporary's name is fixed ("<name>.tessavoran-part", the name cut
// short should it be too long for the system, unless the writer has a name
// of its own), so that the one a killed writer left is taken over by
// the next write of the same file instead of piling up. Only a file that can
// be nothing but such a leftover is taken over: a regular file of this user
// with no other name, looked at by its name before it is opened (a pipe or a
// device is never opened) and by its descriptor after, that no writer under
// way holds (each holds a lock on its temporary while it has it). It is
// removed and the temporary made anew, so that nothing opened on the
// leftover reads what is written now. While another writer holds the name,
// the next of "<temporary>1", "<temporary>2", ... that is free or a leftover
// is used. The temporary's name is renamed, linked or removed only while it
// still names the file written.
#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

// The ending of a temporary named after its file.
#define TEMPORARY_SUFFIX ".tessavoran-part"

class replacing_file {
public:
    // How the file's permission bits are set when it takes its name.
    enum permissions {
        KEEP_OLD,  // those of the file it replaces; a new file has the mode given, less the file-creation mask
        EXACTLY,   // the mode given, whatever the old file had (a file that holds a secret)
    };

    replacing_file();
    // A temporary never put in place is removed.
    ~replacing_file();
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;

    // Makes or takes over the temporary of `target` (named `temporary`, or
    // after the target when null), empty and readable by its owner alone
    // while it is written. Its descriptor, which holds the temporary's lock;
    // -1, errno saying why, when none could be had.
    int open(const std::string& target, const char* temporary = nullptr);
    // The temporary's descriptor while it is open; -1 otherwise.
    int fd() const { return fd_; }
    // The temporary's name while it is open.
    const std::string& temporary() const { return name_; }

    // Syncs the written temporary, once: 0, or the errno of the failed sync.
    // A sync started by start_sync is waited for.
    int sync();
    // Starts the sync on a helper thread of its own, so that a caller that
    // writes a slice at a time never waits for the disk. Nothing is written
    // to the temporary after it. The commit that follows waits for no disk
    // of its own either: the folder's new entry is left to the system's pace
    // (after a crash the name holds the old file or the new, both whole).
    void start_sync();
    // Waits a moment for the sync start_sync began: true once it has ended
    // (sync then tells how), or when none was begun.
    bool sync_ended();

    // Gives the written temporary the name `as` (the target given to open
    // when empty), synced first, with the permissions p and mode give. With
    // replace false a file that has the name stays, and the temporary waits
    // for another name. 0 once the file has the name; EEXIST when the name is
    // taken and may not be replaced; ESTALE when the temporary's name no
    // longer holds the file written; otherwise the errno of the step that
    // failed, giving the permissions among them: a file that cannot have
    // them does not take the name. The temporary stays until put in place or
    // dropped.
    int commit(mode_t mode, permissions p = KEEP_OLD, bool replace = true, const std::string& as = std::string());
    // Removes the temporary, when its name still holds it, and lets it go.
    void drop();

private:
    struct background_sync;
    // Lets go of the temporary's descriptor and name.
    void release();

    std::string target_;                          // the file the temporary is to become
    std::string name_;                            // the temporary's name; empty while none is open
    int fd_ = -1;                                 // the temporary, locked; -1 while none is open
    bool synced_ = false;                         // the temporary's sync has ended, as sync_error_ tells
    int sync_error_ = 0;                          // errno of the failed sync; 0 when none failed
    std::shared_ptr<background_sync> background_; // the sync on its helper thread, until seen to end
    bool off_thread_ = false;                     // the sync was started on a helper thread
};

// Steps of write_whole_file and copy_whole_file.
enum whole_file_step { OPENING_TEMPORARY, WRITING_TEMPORARY, SYNCING_TEMPORARY, PLACING_TEMPORARY };

// Writes n bytes as the file `target` through its temporary (see above; the
// permissions as replacing_file::commit gives them). 0, or the errno of the
// step that failed, that step then in *step when given. A failure leaves
// the old file whole and no temporary.
int write_whole_file(const std::string& target, const void* bytes, size_t n, mode_t mode,
                     const char* temporary = nullptr, whole_file_step* step = nullptr);
// Copies the regular file open as `source` (opened once by the caller, as
// open_regular_file opens it, so that the file looked at is the file copied;
// read from its start, its offset left alone) as `target` through the
// target's temporary (see above; the permissions as replacing_file::commit
// gives them with 0666), replacing a file that has the name only when
// `replace`. 0, or the errno of the step that failed (EEXIST: the name is
// taken), that step then in *step when given. Nothing is left of a failed
// copy.
int copy_whole_file(int source, const std::string& target, bool replace, whole_file_step* step = nullptr);
