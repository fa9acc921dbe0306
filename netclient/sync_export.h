// The export of one exchange.
#pragma once

// Answers the server's requests, then sends the user's cases, ann_flag and
// the weights.
void netsync_export(int socket, unsigned char ann_flag);
