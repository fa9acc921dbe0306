// Weekday backups: the open folder's queue, binary item store and training
// cases copied into one zip archive per weekday in the user's backup folder.
#pragma once

// Writes today's archive anew from the files that can be read, replacing
// last week's only once the new one is whole (with nothing to store, or when
// the archive failed, last week's stays). Returns 0 when queue.txt and
// elements.bin were both stored (or are missing), 1 when one of them could
// not be, 2 when both could not or the archive could not be written at all.
// Whether user_cases.bin was stored does not count.
int make_backup_zip(const char* folder);
// Adds the file at path under the name entry to the archive (the temporary
// of a weekday's archive), which is created anew when create is set, else
// added to; buffer holds 32 KiB. 0 stored, 1 the file does not exist or
// cannot be read (the archive is left as it was), 2 the archive cannot be
// opened, 3 the entry could not be stored whole (a read, a write or a close
// failed).
int add_file_to_backup(const char* archive, const char* entry, const char* path, char* buffer, int create);
