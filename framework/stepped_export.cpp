// The exports driven as stepped work: the engine's slices, with the
// windows' events between them.
#include "framework/stepped_export.h"

#include <cerrno>

#include "framework/language.h"
#include "framework/progress_dialog.h"

int exportInSteps(FXWindow* owner, export_job& job, int* error) {
    steppedWork work(owner, langText("Export", "Eksport"),
                     langText("Exporting questions and answers...", "Eksportowanie pytań i odpowiedzi..."));
    int begun = 0;
    // A change to the database stops a slice before the records it would
    // read may be gone; the export then begins again over the lists as they
    // stand.
    const bool written = work.through([&] {
        begun = job.begin();
        if (begun < 0) return true;
        while (job.step())
            if (!work.step()) return false;
        return true;
    });
    if (!written) return EXPORT_CANCELLED;
    if (begun < 0) {
        *error = errno;
        return begun;
    }
    const int result = job.finish();
    *error = errno;
    return result == -3 ? EXPORT_NOT_WRITTEN : result;
}

int exportInSteps(FXWindow* owner, exportFormat format, const FXString& path, const int* set, bool replace,
                  int* error) {
    category_export job(format, path.text(), set, replace);
    return exportInSteps(owner, job, error);
}
