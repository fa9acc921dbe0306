// The numbers a net_exception carries. Each names the step of a server
// exchange that failed; the error log shows it ("network exception nr="), so
// the values stay fixed once given.
#pragma once

enum net_exception_nr {
    // The compressed channel, sending.
    EXC_DEFLATE_FAILED = 10570,         // deflate refused the data
    EXC_CHUNK_NOT_SENT = 10579,         // a full chunk could not be sent
    EXC_FINISH_DEFLATE_FAILED = 10507,  // deflate refused to end the stream
    EXC_LAST_CHUNK_NOT_SENT = 10513,    // the stream's last chunks could not be sent

    // The compressed channel, receiving: inflate failing on input already held,
    EXC_HELD_STREAM_ERROR = 10671,
    EXC_HELD_NEED_DICT = 10673,
    EXC_HELD_DATA_ERROR = 10675,
    EXC_HELD_MEM_ERROR = 10677,         // also: no memory for a longer read
    EXC_HELD_INFLATE_FAILED = 10684,
    // on a chunk just read,
    EXC_CHUNK_STREAM_ERROR = 10751,
    EXC_CHUNK_NEED_DICT = 10753,
    EXC_CHUNK_DATA_ERROR = 10756,
    EXC_CHUNK_MEM_ERROR = 10761,
    EXC_CHUNK_INFLATE_FAILED = 10768,
    // and when an empty chunk asks it to finish.
    EXC_FLUSH_STREAM_ERROR = 10725,     // also any other failure there
    EXC_FLUSH_NEED_DICT = 10709,
    EXC_FLUSH_DATA_ERROR = 10711,
    EXC_FLUSH_MEM_ERROR = 10714,        // also: no memory for the finished output
    EXC_READ_AFTER_CLOSE = 10784,       // a read from a stream already closed
    EXC_STREAM_ENDED_EARLY = 10734,     // the stream ended before the bytes asked for
    EXC_NO_CHUNK_LENGTH = 10699,
    EXC_CHUNK_NOT_RECEIVED = 10739,
    EXC_EMPTY_CHUNK_AFTER_END = 10703,
    // The compressed channel, closing a received stream.
    EXC_CLOSE_NO_CHUNK_LENGTH = 10611,
    EXC_CLOSE_CHUNK_NOT_RECEIVED = 10615,  // also: no memory for the chunk
    EXC_CLOSE_INFLATE_FAILED = 10625,
    EXC_CLOSE_DATA_LEFT = 10629,        // data arrived that nobody read
    EXC_CLOSE_BYTES_UNREAD = 10634,     // inflated bytes were never read
    EXC_CLOSE_INFLATE_END_FAILED = 10638,

    // The training-case stream.
    EXC_CASES_NO_SIZE = 11129,
    EXC_CASES_INFLATE_INIT = 11127,
    EXC_CASES_NOT_RECEIVED = 11153,     // the socket failed, or the stated size ended before the stream
    EXC_CASES_STREAM_ERROR = 11165,
    EXC_CASES_NEED_DICT = 11171,
    EXC_CASES_DATA_ERROR = 11173,
    EXC_CASES_MEM_ERROR = 11175,
    EXC_CASES_SHORT = 11196,            // the stream ended before its stated size
    EXC_CASES_PARTIAL = 11197,          // the stream ended inside a case
    EXC_CASES_TOO_MANY = 11198,

    // A synchronisation's exchange.
    EXC_SYNC_HEADER_NOT_SENT = 12601,
    EXC_SYNC_NO_DECISION = 12602,
    EXC_SYNC_NO_START_TIMES = 12603,
    // The import.
    EXC_IMPORT_UNKNOWN_COMMAND = 12643,
    EXC_IMPORT_NAMED_TWICE = 12645,
    EXC_IMPORT_ITEM_WITHOUT_ID = 12646,
    EXC_IMPORT_TOO_MANY_CHANGES = 12647,
    EXC_IMPORT_BAD_CATEGORY_TABLE = 12660,
    EXC_IMPORT_WEIGHTS_SHORT = 12690,
    // The export.
    EXC_EXPORT_UNKNOWN_REQUEST = 12718,
    EXC_EXPORT_UNKNOWN_ITEM = 12719,
    EXC_EXPORT_UNKNOWN_QUEUED_ITEM = 12720,
    EXC_EXPORT_WEIGHTS_NOT_SENT = 12730,
    // The media phase.
    EXC_MEDIA_CANNOT_OPEN = 13001,
    EXC_MEDIA_NOT_SENT = 13002,
    EXC_MEDIA_TOO_MANY_NAMES = 13003,
    EXC_MEDIA_IMPOSSIBLE_SIZE = 13004,

    // The list of ready-made databases.
    EXC_TOO_MANY_PAIRS = 20701,
    EXC_LIST_TOO_LARGE = 20702,
};
