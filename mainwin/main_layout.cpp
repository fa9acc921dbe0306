// The main window's geometry as plain arithmetic: grade-button heights, the
// mode buttons' padding on a short column, the autoscaled question pane and
// the height of a first start.
#include "mainwin/main_layout.h"

void gradeButtonHeights(const int weights[6], int available, int heights[6]) {
    int used[6];
    long sum = 0;
    for (int g = 0; g < 6; g++) {
        used[g] = weights[g] > 0 ? weights[g] : 0;
        sum += used[g];
    }
    if (sum == 0) {
        for (int& w : used) w = 1;
        sum = 6;
    }
    int rest = available > 0 ? available : 0;
    double unit = static_cast<double>(rest) / static_cast<double>(sum);
    // Rounding up several buttons could leave Null less than nothing; a button
    // never takes more than what is left.
    for (int g = 5; g >= 1; g--) {
        int h = static_cast<int>(used[g] * unit + 0.5);
        if (h > rest) h = rest;
        heights[g] = h;
        rest -= h;
    }
    heights[0] = rest;
}

// A button's height at a vertical padding of 20 on both sides.
static int atFullPadding(int height, int padTop) {
    return padTop <= 19 ? height + 2 * (20 - padTop) : height;
}

int modeButtonsOverflow(const modeButtonsMetrics& m, int columnHeight) {
    int needed = 0;
    if (m.reviewShown) needed += 2 * m.forceHeight;
    if (m.inputShown) needed += atFullPadding(m.inputHeight, m.inputPadTop);
    if (m.newShown) needed += atFullPadding(m.newHeight, m.newPadTop);
    if (m.forceShown) needed += m.forceHeight;
    int over = needed - columnHeight;
    return over > 0 ? over : 0;
}

int modeButtonPadding(int overflow, bool newShown) {
    if (overflow <= 0) return 20;
    int v = overflow >> (newShown ? 2 : 1);
    if (v == 0) return 19;
    return 20 - v < 6 ? 6 : 20 - v;
}

int autoscaledQuestionHeight(const questionPaneMetrics& m) {
    if (m.halfFrame) return m.frameHeight / 2 - 2;
    int q = m.questionContent;
    if (!m.answerShown) {
        if (m.autohideAnswer) return m.frameHeight;
        return q < m.frameHeight ? q : m.frameHeight;
    }
    if (q + m.answerContent <= m.frameHeight) return q;
    int h = m.frameHeight - m.answerContent - 2;
    return h < m.minimumHeight ? m.minimumHeight : h;
}

int firstStartHeight(int naturalHeight, int roomBelowTop) {
    const int roomy = 480;
    int height = roomBelowTop < roomy ? roomBelowTop : roomy;
    return height > naturalHeight ? height : naturalHeight;
}
