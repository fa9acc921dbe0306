// Weekday backups: the open folder's queue, binary item store and training
// cases copied into one zip archive per weekday in the user's backup folder.
#pragma once

// Writes today's archive anew, replacing last week's only once the new one
// is complete. Returns 0 when queue.txt and elements.bin were both stored (or
// are missing), 1 when one of them failed, 2 when both did or the archive
// could not be written at all.
int make_backup_zip(const char* folder);
