#include "FractionPlacement.h"

#include "NumberHelpers.h"
#include "ProblemCanvas.h"

namespace tw {

void placeFractionLine(ProblemCanvas &canvas, int r, int p, std::int64_t w, const QString &body)
{
    const QString wholeDigits = digits(w);
    const QString s = (w > 0 ? wholeDigits + QLatin1Char(' ') : QStringLiteral(" ")) + body;
    const int m = w > 0 ? int(wholeDigits.size()) : 1;
    canvas.putText(r, p, s);
    for (int k = 1; k <= s.size(); ++k) {
        const int column = p + k - 1;
        if (k == s.size() || k <= m)
            canvas.setLowered(r, column, 1);
        else if (s[k - 1] != QLatin1Char(' '))
            canvas.setUnderlined(r, column, 1);
    }
}

void placeDenominator(ProblemCanvas &canvas, int r, int p, std::int64_t w, const QString &n, const QString &d)
{
    const int wd = w == 0 ? 0 : int(digits(w).size());
    const int end = p + 2 + wd + int(n.size()) / 2;
    canvas.putText(r + 1, end - int(d.size()) + 1, d);
}

void placeFraction(ProblemCanvas &canvas, int r, int p, std::int64_t w, const QString &n, const QString &d,
                   QStringView tail)
{
    QString body = QLatin1Char('_') + n + QLatin1Char('_');
    body += tail;
    placeFractionLine(canvas, r, p, w, body);
    placeDenominator(canvas, r, p, w, n, d);
}

} // namespace tw
