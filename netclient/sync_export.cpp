// The export of one exchange: answers to the server's requests for items,
// queued items and the category table, then the user's cases and weights.
#include "netclient/sync_export.h"
#include "engine/ann.h"
#include "engine/log.h"
#include "netclient/sync_cases.h"
#include "netclient/sync_records.h"
#include "netclient/sync_summary.h"
#include "netclient/connection.h"
#include "netclient/net_exceptions.h"
#include "netclient/wire_io.h"
#include <string>

// Serves requests read from the socket until command 6 arrives, collecting the answers in one
// compressed stream. That stream then also carries the user's cases and ann_flag, while the
// weights follow it uncompressed. An unknown request, or one naming something not found here, ends
// the export with an exception.
void netsync_export(int socket, unsigned char ann_flag) {
    ccr_stream r;
    ccs_stream s;
    ccr_init(&r, socket);
    ccs_init(&s, socket, 0);
    for (;;) {
        unsigned req = ccr_get8(&r);
        if (req == 6) break;
        switch (req) {
        case 1: {
            u32 id = ccr_get32(&r);
            unsigned flags = ccr_get8(&r);
            elem* e = id_index_find(id);
            if (!e) {
                log_error("netsync: the server asked for item %u, which is not here\n", id);
                net_raise(EXC_EXPORT_UNKNOWN_ITEM);
            }
            // One answer goes to the compressor in one piece.
            std::string answer;
            // The flags are independent bits, and the parts keep a fixed order: flags 5 sends the
            // fields and then the answer text, without the question. With none of the three bits
            // set, nothing is added to the stream.
            if (flags & 1) {
                unsigned char b[ELEM_FIELD_BYTES];
                put_elem_fields(b, e);
                answer.append((const char*)b, sizeof b);
            }
            if (flags & 2) append_text(answer, e->q);
            if (flags & 4) append_text(answer, e->a);
            ccs_putBytes(&s, answer.data(), (int)answer.size());
            break;
        }
        case 2: {
            u16 ctgr = ccr_get16(&r);
            u32 qh = ccr_get32(&r), ah = ccr_get32(&r);
            int entry = find_queue_entry(qh, ah, ctgr);
            // The import tells -1 (not found) from -2 (named twice); here either one ends the
            // export.
            if (entry < 0) {
                log_error("netsync: the server asked for queued item %08x/%08x, which is not here\n", qh, ah);
                net_raise(EXC_EXPORT_UNKNOWN_QUEUED_ITEM);
            }
            size_t entries;
            const elem_queue* q = get_queue_summary(&entries)[entry].item;
            std::string answer;
            append_text(answer, q->q);
            append_text(answer, q->a);
            unsigned char b[2];
            le_put16(b, q->ctgr);
            answer.append((const char*)b, 2);
            ccs_putBytes(&s, answer.data(), (int)answer.size());
            break;
        }
        case 5:
            send_categories(&s);
            break;
        default:
            log_error("default case in %s, command=%d\n", "netsync", (int)req);
            net_raise(EXC_EXPORT_UNKNOWN_REQUEST);
        }
    }
    // This runs before the cases are counted, so the count and the loop below both see the table
    // as it leaves it.
    if (pending_clean_ucases) {
        is_it_bad_ucase();
        pending_clean_ucases = 0;
    }
    // Only cases past the built-in ones are sent: with 10 built in and 12 in all, own is 2 and the
    // loop sends indexes 10 and 11. A missing table still sends a count of 0.
    int own = ucases && ucases_count > builtin_ucases_count ? ucases_count - builtin_ucases_count : 0;
    ccs_put32(&s, (u32)own);
    for (int i = 0; i < own; i++) {
        unsigned char b[UCASE_BYTES];
        ann_put_floats_le(b, ucases[builtin_ucases_count + i]->v, 5);
        ccs_sendData(&s, b, UCASE_BYTES);
    }
    ccs_put8(&s, ann_flag);
    // The compressed stream must end first, because the weights go straight to the socket and
    // would otherwise get ahead of its last bytes.
    ccs_finish(&s);
    unsigned char raw[NET_WEIGHTS_BYTES];
    ann_put_floats_le(raw, ann_weights, ANN_WEIGHTS);
    if (send_netdata(socket, raw, NET_WEIGHTS_BYTES) != NET_WEIGHTS_BYTES) net_raise(EXC_EXPORT_WEIGHTS_NOT_SENT);
    ccr_deinit(&r);
}
