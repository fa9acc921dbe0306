// Weekday backups: the open folder's queue, binary item store and training
// cases copied into one zip archive per weekday in the user's backup folder.
#pragma once

// Writes today's archive anew, replacing last week's only once the new one
// is complete (with nothing to store, last week's stays). Returns 0 when
// queue.txt and elements.bin were both stored (or are missing), 1 when one of
// them failed, 2 when both did or the archive could not be written at all.
int make_backup_zip(const char* folder);
// Adds the file at path under the name entry to the temporary of the
// weekday's archive in folder, which is created anew when create is set, else
// added to; buffer holds 32 KiB. 0 stored, 1 the file does not exist, 2 the
// archive cannot be opened, 3 the entry could not be stored whole (the file
// unreadable, a write or a close failed).
int add_file_to_backup(const char* weekday, const char* folder, const char* entry, const char* path, char* buffer,
                       int create);
