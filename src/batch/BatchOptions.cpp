#include "BatchOptions.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/WorksheetFileNames.h"

#include "platform/ArgumentFiles.h"
#include "platform/SafeWrite.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace tw::batch {

namespace {

QString kindList()
{
    QStringList names;
    for (const BatchKind &kind : batchKinds())
        names << kind.name;
    return names.join(QLatin1String(", "));
}

struct Range {
    int low;
    int high;
};

std::optional<Range> parseRange(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,6})\s*-\s*(\d{1,6})\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Range{match.captured(1).toInt(), match.captured(2).toInt()};
}

std::optional<QString> checkRange(const QString &option, const Range &range, int lowest, int top)
{
    if (range.low < lowest || range.high < lowest)
        return QStringLiteral("%1: the values must be at least %2.").arg(option).arg(lowest);
    if (range.low > top || range.high > top)
        return QStringLiteral("%1: Value is too high for this activity (the highest is %2).")
            .arg(option)
            .arg(top);
    if (range.high < range.low)
        return QStringLiteral("%1: The maximum value must be higher or equal to the minimum.").arg(option);
    return std::nullopt;
}

// A whole number as it is written: digits alone, without a sign or blanks around them (" 5" and "+5" are
// likelier slips than meant).
std::optional<qulonglong> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

ParseResult fail(const QString &message)
{
    return ParseResult{std::nullopt, message};
}

// The options after "--", and whether a value follows each. --convert takes IN here; OUT follows it as the
// one plain argument.
struct OptionSpec {
    const char *name;
    bool takesValue;
};
constexpr OptionSpec Options[] = {
    {"activity", true},
    {"out", true},
    {"count", true},
    {"numerators", true},
    {"denominators", true},
    {"heading", true},
    {"blanks", true},
    {"seed", true},
    {"versions", true},
    {"clipart", true},
    {"paper", true},
    {"convert", true},
    {"improper", false},
    {"whole-numbers", false},
    {"same-denominators", false},
    {"unlike-denominators", false},
    {"pdf", false},
    {"one-pdf", false},
    {"show", false},
};

bool takesNoValue(QStringView name)
{
    for (const OptionSpec &option : Options)
        if (name == QLatin1String(option.name))
            return !option.takesValue;
    return name == u"h" || name == u"help";
}

QString unknownArgument(const QString &argument)
{
    return QStringLiteral("Unknown argument \"%1\". Try --help.").arg(argument);
}

// The parser's complaint in this tool's words, naming the argument as it was typed.
QString parseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString name = unknown.first();
        for (const QString &argument : arguments) {
            if (argument == QLatin1String("--"))
                break;
            const bool longForm = argument == QLatin1String("--") + name ||
                                  argument.startsWith(QLatin1String("--") + name + QLatin1Char('='));
            const bool shortForm = name.size() == 1 && argument.startsWith(QLatin1Char('-')) &&
                                   !argument.startsWith(QLatin1String("--")) && argument.contains(name);
            if (longForm || shortForm)
                return unknownArgument(argument);
        }
        return unknownArgument((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // Otherwise an option that takes no value was given one, or the last option lacks its value.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('=')) &&
            takesNoValue(QStringView(argument).sliced(2).split(QLatin1Char('=')).first()))
            return QStringLiteral("%1 takes no value.").arg(argument.section(QLatin1Char('='), 0, 0));
    }
    if (!arguments.isEmpty())
        return QStringLiteral("%1 needs a value.").arg(arguments.last());
    return parser.errorText();
}

} // namespace

QString helpText()
{
    return QStringLiteral(
               "Usage:\n"
               "  tallyworks-batch --activity KIND --out FILE.rtf [options]\n"
               "  tallyworks-batch --activity KIND --show [--out FILE.rtf] [options]\n"
               "  tallyworks-batch --convert IN.rtf OUT.rtf|OUT.pdf|OUT.txt [--paper a4|letter]\n"
               "\n"
               "Makes fraction worksheets and their answer keys without a window, with the same defaults "
               "and\n"
               "checks as the program's wizard. The answer key is written beside the worksheet: FILE.rtf\n"
               "gives \"FILE(Answer Key).rtf\".\n"
               "\n"
               "Options:\n"
               "  --activity KIND         the worksheet kind: %1\n"
               "  --out FILE.rtf          the worksheet file to write (an existing file is replaced)\n"
               "  --count N               number of problems (default 20; at most 25 for matching and\n"
               "                          fill-in, 50 for compare)\n"
               "  --numerators MIN-MAX    numerator range, whole numbers 0 to 100 (20 for strips);\n"
               "                          for gcf and lcm the range of both numbers\n"
               "  --denominators MIN-MAX  denominator range, 1 to 100 (20 for strips); not for gcf, lcm\n"
               "  --heading TEXT          the worksheet's heading (default: the activity's title)\n"
               "  --blanks LIST|none      blanks printed at the top: a comma list of name, date, class,\n"
               "                          period (default name,date)\n"
               "  --improper              allow improper fractions (reducing, operations, compare)\n"
               "  --whole-numbers         include whole numbers (operations, compare); for matching and\n"
               "                          fill-in: whole numbers and improper fractions\n"
               "  --same-denominators     both fractions share a denominator (add, subtract, add-subtract,\n"
               "                          compare; the default for the adding kinds)\n"
               "  --unlike-denominators   unlike denominators (the default for compare)\n"
               "  --seed N                make the worksheets reproducible: the same N gives the same files\n"
               "  --versions N            write N different worksheets FILE-1.rtf ... FILE-N.rtf, each with\n"
               "                          its answer key\n"
               "  --pdf                   also write each worksheet and answer key as PDF\n"
               "  --one-pdf               with --pdf: the worksheet and its answer key in one PDF file,\n"
               "                          FILE.pdf, the key's pages across\n"
               "  --clipart FILE          put this picture before and after the heading\n"
               "  --paper a4|letter       the paper of the RTF and PDF pages (default: the default\n"
               "                          printer's paper, else the one of the locale's LC_PAPER)\n"
               "  --show                  also open the worksheet in the worksheet window, to look at it,\n"
               "                          edit, print or save it (needs a desktop; --out is optional then)\n"
               "  --convert IN OUT        read the RTF file IN and write OUT as .rtf, .pdf or .txt\n"
               "  --help                  show this text\n"
               "\n"
               "Exit status: 0 on success, 2 for a bad argument or settings that admit no worksheet\n"
               "(nothing is written then), 1 when a file cannot be written.\n")
        .arg(kindList());
}

ParseResult parseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    for (const OptionSpec &option : Options) {
        const QString name = QLatin1String(option.name);
        parser.addOption(option.takesValue ? QCommandLineOption(name, {}, QStringLiteral("value"))
                                           : QCommandLineOption(name));
    }
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);

    // The parser takes its first argument for the program's name.
    const bool parsed = parser.parse(QStringList{QStringLiteral("tallyworks-batch")} + arguments);
    BatchRequest request;
    if (parser.isSet(help)) {
        request.mode = BatchRequest::Mode::Help;
        return ParseResult{request, {}};
    }
    if (!parsed)
        return fail(parseError(parser, arguments));

    QSet<QString> seen;
    for (const QString &name : parser.optionNames()) {
        if (seen.contains(name))
            return fail(QStringLiteral("--%1 is given more than once.").arg(name));
        seen.insert(name);
    }
    const auto value = [&parser](const char *name) -> std::optional<QString> {
        const QString option = QLatin1String(name);
        return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
    };
    // A forgotten value must not swallow the next option: "--out --pdf" would write a file named "--pdf".
    // A value that really starts with "--" is given in the form --out=--name.
    for (const OptionSpec &option : Options) {
        const std::optional<QString> given = value(option.name);
        const QString spelled = QStringLiteral("--") + QLatin1String(option.name);
        if (option.takesValue && given && given->startsWith(QLatin1String("--")) &&
            !arguments.contains(spelled + QLatin1Char('=') + *given))
            return fail(
                QStringLiteral("%1 needs a value, not the option \"%2\". (A value that starts with -- "
                               "is written %1=%2.)")
                    .arg(spelled, *given));
    }

    if (const std::optional<QString> paper = value("paper")) {
        request.paper = paperNamed(*paper);
        if (!request.paper)
            return fail(QStringLiteral("--paper takes a4 or letter, not \"%1\".").arg(*paper));
    }

    const QStringList positional = parser.positionalArguments();
    if (const std::optional<QString> in = value("convert")) {
        // --convert IN OUT: the parser gives OUT as the one plain argument, which must follow IN.
        const qsizetype at = arguments.indexOf(QStringLiteral("--convert"));
        if (at < 0 || positional.isEmpty() || arguments.value(at + 2) != positional.first())
            return fail(QStringLiteral("--convert needs two files: IN.rtf and OUT.rtf, OUT.pdf or OUT.txt."));
        if (positional.size() > 1)
            return fail(unknownArgument(positional[1]));
        if (seen.size() > (request.paper ? 2 : 1))
            return fail(QStringLiteral("--convert takes no other options."));
        request.convertIn = *in;
        request.convertOut = positional.first();
        const QString suffix = QFileInfo(request.convertOut).suffix().toLower();
        if (suffix != QLatin1String("rtf") && suffix != QLatin1String("pdf") &&
            suffix != QLatin1String("txt"))
            return fail(QStringLiteral("--convert writes .rtf, .pdf or .txt files, not \"%1\".")
                            .arg(request.convertOut));
        request.mode = BatchRequest::Mode::Convert;
        return ParseResult{request, {}};
    }
    if (!positional.isEmpty())
        return fail(unknownArgument(positional.first()));

    const std::optional<QString> kindName = value("activity");
    const std::optional<QString> count = value("count");
    const std::optional<QString> numerators = value("numerators");
    const std::optional<QString> denominators = value("denominators");
    const std::optional<QString> heading = value("heading");
    const std::optional<QString> blanks = value("blanks");
    const std::optional<QString> seed = value("seed");
    const std::optional<QString> versions = value("versions");
    const bool improper = parser.isSet(QStringLiteral("improper"));
    const bool wholeNumbers = parser.isSet(QStringLiteral("whole-numbers"));
    const bool same = parser.isSet(QStringLiteral("same-denominators"));
    const bool unlike = parser.isSet(QStringLiteral("unlike-denominators"));
    request.out = value("out").value_or(QString());
    request.clipart = value("clipart").value_or(QString());
    request.pdf = parser.isSet(QStringLiteral("pdf"));
    request.onePdf = parser.isSet(QStringLiteral("one-pdf"));
    request.show = parser.isSet(QStringLiteral("show"));

    if (!kindName)
        return fail(QStringLiteral("--activity is missing. Kinds: %1.").arg(kindList()));
    const BatchKind *kind = batchKind(*kindName);
    if (!kind)
        return fail(QStringLiteral("Unknown activity \"%1\". Kinds: %2.").arg(*kindName, kindList()));
    // What the kind's wizard pass would ask is what the tool accepts.
    const MenuActivity &menu = kind->menuActivity();
    const Activity &activity = menu.activity();
    if (request.out.isEmpty() && !request.show)
        return fail(QStringLiteral("--out is missing: the worksheet's file name, for example sheet.rtf."));
    // The worksheet is RTF whatever the name says; --pdf writes the PDF files beside it.
    if (request.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return fail(QStringLiteral("--out names the worksheet's RTF file, not a PDF: give FILE.rtf, and add "
                                   "--pdf for the PDF files beside it (\"%1\" was given).")
                        .arg(request.out));

    // A name without an extension gets ".rtf", as the worksheet window's Save gives it, so that the
    // worksheet and its key are both RTF files; the name of a device or folder stays, to be refused.
    if (!request.out.isEmpty() && QFileInfo(request.out).suffix().isEmpty() &&
        !namesOtherThanAFile(request.out))
        request.out += QStringLiteral(".rtf");

    ActivitySettings &s = request.settings;
    s.startPass(menu.type, menu.family);
    if (!kind->operations.isEmpty())
        s.chooseOperations(kind->operations);
    s.studentsColorStrips = kind->colourInStrips;

    if (improper && !menu.asksImproper())
        return fail(QStringLiteral("--improper does not apply to %1 worksheets.").arg(*kindName));
    if (wholeNumbers && !menu.asksWholeNumbers())
        return fail(QStringLiteral("--whole-numbers does not apply to %1 worksheets.").arg(*kindName));
    if ((same || unlike) && !menu.asksDifficulty())
        return fail(
            QStringLiteral("%1 does not apply to %2 worksheets.")
                .arg(same ? QStringLiteral("--same-denominators") : QStringLiteral("--unlike-denominators"),
                     *kindName));
    if (same && unlike)
        return fail(QStringLiteral("Choose either --same-denominators or --unlike-denominators."));
    s.includeImproper = improper;
    s.includeWholeNumbers = wholeNumbers;
    s.sameDenominators = menu.asksDifficulty() && (same || (!unlike && !activity.unlikeDenominatorsFirst));

    const RangeDefaults &defaults = activity.ranges;
    Range num{defaults.boxes[0], defaults.boxes[1]};
    Range den{defaults.boxes[2], defaults.boxes[3]};
    const bool oneRange = defaults.numeratorsOnly;
    if (numerators) {
        const auto range = parseRange(*numerators);
        if (!range)
            return fail(QStringLiteral("--numerators needs two whole numbers MIN-MAX, for example 1-20."));
        if (const auto error = checkRange(QStringLiteral("--numerators"), *range, 0, defaults.top))
            return fail(*error);
        num = *range;
    }
    if (denominators) {
        if (oneRange)
            return fail(QStringLiteral("%1 worksheets use one range of numbers: give it with --numerators.")
                            .arg(*kindName));
        const auto range = parseRange(*denominators);
        if (!range)
            return fail(QStringLiteral("--denominators needs two whole numbers MIN-MAX, for example 1-20."));
        if (const auto error = checkRange(QStringLiteral("--denominators"), *range, 1, defaults.top))
            return fail(*error);
        den = *range;
    }
    s.numeratorMin = num.low;
    s.numeratorMax = num.high;
    s.denominatorMin = den.low;
    s.denominatorMax = std::int16_t(den.high);
    if (num.high - num.low < 1 && den.high - den.low < 1)
        return fail(QStringLiteral("Please choose a wider range of numbers for this worksheet."));

    s.questionCount = 20;
    if (count) {
        // A worksheet of no problems is no worksheet.
        const std::optional<qulonglong> n = wholeNumber(*count);
        if (!n || *n < 1 || *n > 32767)
            return fail(QStringLiteral("--count needs a whole number from 1 to 32767."));
        if (activity.countLimit && *n > qulonglong(activity.countLimit->most))
            return fail(activity.countLimit->message);
        s.questionCount = std::int16_t(*n);
    }

    s.heading = heading ? argumentAsText(*heading) : defaultHeading(s);

    s.blankName = true;
    s.blankDate = true;
    if (blanks) {
        s.blankName = s.blankDate = s.blankClass = s.blankPeriod = false;
        if (blanks->trimmed().toLower() != QLatin1String("none")) {
            for (const QString &part : blanks->split(QLatin1Char(','))) {
                const QString blank = part.trimmed().toLower();
                if (blank == QLatin1String("name"))
                    s.blankName = true;
                else if (blank == QLatin1String("date"))
                    s.blankDate = true;
                else if (blank == QLatin1String("class"))
                    s.blankClass = true;
                else if (blank == QLatin1String("period"))
                    s.blankPeriod = true;
                else
                    return fail(
                        QStringLiteral("--blanks: unknown blank \"%1\"; use name, date, class, period "
                                       "or none.")
                            .arg(part.trimmed()));
            }
        }
    }

    if (seed) {
        const std::optional<qulonglong> value = wholeNumber(*seed);
        if (!value)
            return fail(QStringLiteral("--seed needs a whole number from 0 to 18446744073709551615."));
        request.seed = *value;
    }
    if (versions) {
        const std::optional<qulonglong> n = wholeNumber(*versions);
        if (!n || *n < 1 || *n > 1000)
            return fail(QStringLiteral("--versions needs a whole number from 1 to 1000."));
        request.versions = int(*n);
    }
    if (request.show && request.versions > 0)
        return fail(QStringLiteral("--show opens one worksheet; leave out --versions."));
    if (request.out.isEmpty() && request.pdf)
        return fail(QStringLiteral("--pdf needs --out: the name of the worksheet's file."));
    if (request.onePdf && !request.pdf)
        return fail(QStringLiteral("--one-pdf goes with --pdf: it puts the worksheet and its answer key "
                                   "into one PDF file."));
    // Whether it is a picture is checked by checkClipart, once pictures can be drawn. A folder, a pipe or a
    // device is told as what it is.
    if (!request.clipart.isEmpty()) {
        const QString reason = whyNotReadable(request.clipart);
        if (!nameIsTaken(request.clipart))
            return fail(
                QStringLiteral("--clipart: the picture \"%1\" cannot be found.").arg(request.clipart));
        if (!reason.isEmpty())
            return fail(QStringLiteral("--clipart: the picture \"%1\" cannot be used: %2")
                            .arg(request.clipart, reason));
    }

    if (const auto problem = checkFeasibility(s))
        return fail(*problem);
    return ParseResult{request, {}};
}

namespace {
bool hasRtfExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
}
} // namespace

QString answerKeyPath(const QString &worksheetPath)
{
    return tw::answerKeyPath(worksheetPath); // the same rule as the worksheet window's Save
}

QString versionPath(const QString &worksheetPath, int n)
{
    if (hasRtfExtension(worksheetPath))
        return worksheetPath.chopped(4) + QLatin1Char('-') + QString::number(n) + worksheetPath.right(4);
    return worksheetPath + QLatin1Char('-') + QString::number(n);
}

QString pdfPath(const QString &rtfPath)
{
    return (hasRtfExtension(rtfPath) ? rtfPath.chopped(4) : rtfPath) + QLatin1String(".pdf");
}

} // namespace tw::batch
