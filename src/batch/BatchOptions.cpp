#include "BatchOptions.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/WorksheetFileNames.h"

#include "platform/ArgumentFiles.h"
#include "platform/SafeWrite.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <string_view>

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

// The tool's own options; the choices' flags (BatchFlag) come from the catalogue. --convert takes IN here;
// OUT follows it as the one plain argument.
struct OptionSpec {
    const char *name;
    const char *valueName; // nullptr: the option takes no value
    const char *help;
};
constexpr OptionSpec ToolOptions[] = {
    {"activity", "KIND", "the worksheet kind: %1"},
    {"out", "FILE.rtf", "the worksheet file to write (an existing file is replaced)"},
    {"seed", "N", "make the worksheets reproducible: the same N gives the same files"},
    {"versions", "N", "write N different worksheets FILE-1.rtf ... FILE-N.rtf, each with its answer key"},
    {"pdf", nullptr, "also write each worksheet and answer key as PDF"},
    {"one-pdf", nullptr,
     "with --pdf: the worksheet and its answer key in one PDF file, FILE.pdf, the key's pages across"},
    {"clipart", "FILE", "put this picture before and after the heading"},
    {"paper", "a4|letter",
     "the paper of the RTF and PDF pages (default: the default printer's paper, else the one of the "
     "locale's LC_PAPER; with --convert, the paper the file names)"},
    {"show", nullptr,
     "also open the worksheet in the worksheet window, to look at it, edit, print or save it (needs a "
     "desktop; --out is optional then)"},
    {"convert", "IN OUT",
     "read the RTF file IN and write OUT as .rtf, .pdf or .txt; a file that ends early is converted as far "
     "as it goes, with a warning"},
};

// Every option of the tool by name, and whether a value follows it.
struct OptionName {
    QString name;
    bool takesValue;
};
QList<OptionName> optionNames()
{
    QList<OptionName> names;
    for (const OptionSpec &option : ToolOptions)
        names.append({QLatin1String(option.name), option.valueName != nullptr});
    for (const Choice *choice : allChoices())
        for (const BatchFlag &flag : choice->flags)
            if (std::none_of(names.begin(), names.end(),
                             [&flag](const OptionName &known) { return known.name == flag.name; }))
                names.append({QString(flag.name), !flag.valueName.isEmpty()});
    return names;
}

bool takesNoValue(QStringView name)
{
    for (const OptionName &option : optionNames())
        if (name == option.name)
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

namespace {

// "a", "a and b", "a, b and c"
QString listed(QStringList items)
{
    if (items.size() <= 1)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QLatin1String(", ")) + QLatin1String(" and ") + last;
}

// The batch kinds whose activity the predicate picks, by name.
template <typename Predicate> QStringList kindsWhere(Predicate picks)
{
    QStringList names;
    for (const BatchKind &kind : batchKinds())
        if (picks(*kind.activity))
            names << kind.name;
    return names;
}

// "20 for strips-color and strips-write": the values that differ from the most common one, by kind.
template <typename Value> QString exceptions(Value valueOf, int common)
{
    QMap<int, QStringList> others;
    for (const BatchKind &kind : batchKinds())
        if (valueOf(*kind.activity) != common)
            others[valueOf(*kind.activity)] << kind.name;
    QStringList parts;
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        parts << QStringLiteral("%1 for %2").arg(it.key()).arg(listed(it.value()));
    return parts.join(QLatin1String(", "));
}

template <typename Value> int mostCommon(Value valueOf)
{
    QMap<int, int> counts;
    for (const BatchKind &kind : batchKinds())
        ++counts[valueOf(*kind.activity)];
    int best = 0;
    int seen = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > seen) {
            best = it.key();
            seen = it.value();
        }
    return best;
}

// What a flag of a road's choice does, and for which kinds: one part for each choice that has the flag
// (--whole-numbers means one thing for fraction operations, another for value matching).
QString roadFlagHelp(QLatin1StringView name)
{
    struct Part {
        QString help;
        QStringList kinds;
        QStringList defaults;
    };
    QList<Part> parts;
    for (const Choice *choice : allChoices()) {
        for (const BatchFlag &flag : choice->flags) {
            if (flag.name != name)
                continue;
            auto part = std::find_if(parts.begin(), parts.end(),
                                     [&flag](const Part &known) { return known.help == flag.help; });
            if (part == parts.end())
                part = parts.insert(parts.end(), Part{flag.help, {}, {}});
            part->kinds += kindsWhere([choice](const Activity &a) { return a.ask(*choice); });
            if (choice->kind == ChoiceKind::Options && flag.valueName.isEmpty())
                part->defaults += kindsWhere([choice, &flag](const Activity &a) {
                    const Ask *ask = a.ask(*choice);
                    return ask && ask->startValue() == flag.value;
                });
        }
    }
    QStringList texts;
    for (Part &part : parts) {
        part.kinds.sort();
        part.defaults.sort();
        // A choice of every kind (the answer key's, the levels') names none.
        if (part.kinds.size() == batchKinds().size() && part.defaults.isEmpty()) {
            texts << part.help;
            continue;
        }
        QString text = part.help + QStringLiteral(" (") + listed(part.kinds);
        if (!part.defaults.isEmpty())
            text += QStringLiteral("; the default for ") + listed(part.defaults);
        texts << text + QLatin1Char(')');
    }
    return texts.join(QLatin1String("; "));
}

QString blankNames(const std::array<bool, 4> &blanks)
{
    QStringList names;
    const QStringList &captions = blanksChoice().captions;
    for (std::size_t i = 0; i < blanks.size(); ++i)
        if (blanks[i])
            names << captions.value(qsizetype(i)).toLower();
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

// What the options of the common screens do, with the catalogue's defaults, tops and limits.
QString commonFlagHelp(const Choice &choice, const BatchFlag &flag)
{
    switch (choice.kind) {
    case ChoiceKind::Count: {
        const auto count = [](const Activity &a) { return a.defaultCount; };
        const int usual = mostCommon(count);
        QString text = flag.help + QStringLiteral(" (default %1").arg(usual);
        if (const QString other = exceptions(count, usual); !other.isEmpty())
            text += QStringLiteral(", ") + other;
        const auto most = [](const Activity &a) { return a.countLimit ? a.countLimit->most : 0; };
        if (const QString limits = exceptions(most, 0); !limits.isEmpty())
            text += QStringLiteral("; at most ") + limits;
        return text + QLatin1Char(')');
    }
    case ChoiceKind::Ranges: {
        const bool numerators = flag.name == QLatin1String("numerators");
        const auto top = [](const Activity &a) { return a.ranges.top; };
        const int usual = mostCommon(top);
        QString text =
            flag.help + QStringLiteral(", whole numbers %1 to %2").arg(numerators ? 0 : 1).arg(usual);
        if (const QString other = exceptions(top, usual); !other.isEmpty())
            text += QStringLiteral(" (") + other + QLatin1Char(')');
        {
            // An activity whose row is not numerators or denominators says what it is ("Whole part:").
            const QLatin1StringView usualCaption(numerators ? "Numerator:" : "Denominator:");
            QMap<QString, QStringList> named;
            for (const BatchKind &kind : batchKinds()) {
                const RangeDefaults &ranges = kind.activity->ranges;
                if (ranges.numeratorsOnly)
                    continue;
                QString caption = QString::fromUtf16(numerators ? ranges.firstRow : ranges.secondRow);
                if (caption != usualCaption)
                    named[caption.remove(QLatin1Char(':')).toLower()] << kind.name;
            }
            for (auto it = named.cbegin(); it != named.cend(); ++it)
                text += QStringLiteral("; for %1 the %2").arg(listed(it.value()), it.key());
        }
        const QStringList oneRow = kindsWhere([](const Activity &a) { return a.ranges.numeratorsOnly; });
        if (!oneRow.isEmpty())
            text += numerators ? QStringLiteral("; for %1 the range of both numbers").arg(listed(oneRow))
                               : QStringLiteral("; not for %1").arg(listed(oneRow));
        return text;
    }
    case ChoiceKind::Heading:
        return flag.help + QStringLiteral(" (default: the activity's title)");
    case ChoiceKind::Blanks: {
        const auto defaults = [](const Activity &a) {
            int bits = 0;
            for (std::size_t i = 0; i < a.defaultBlanks.size(); ++i)
                bits |= a.defaultBlanks[i] ? 1 << i : 0;
            return bits;
        };
        std::array<bool, 4> usual{};
        const int bits = mostCommon(defaults);
        for (std::size_t i = 0; i < usual.size(); ++i)
            usual[i] = bits & (1 << i);
        return flag.help +
               QStringLiteral(": a comma list of %1 (default %2)")
                   .arg(blanksChoice().captions.join(QLatin1String(", ")).toLower(), blankNames(usual));
    }
    default:
        return flag.help;
    }
}

QString toolOptionHelp(const OptionSpec &option)
{
    const QString help = QString::fromUtf8(option.help);
    return option.name == std::string_view("activity") ? help.arg(kindList()) : help;
}

OptionHelp toolOption(const char *name)
{
    for (const OptionSpec &option : ToolOptions)
        if (option.name == std::string_view(name)) {
            QString syntax = QStringLiteral("--") + QLatin1String(option.name);
            if (option.valueName)
                syntax += QLatin1Char(' ') + QLatin1String(option.valueName);
            return {syntax, toolOptionHelp(option)};
        }
    return {};
}

// Wraps the text to the width, every line after the first indented.
QString wrapped(const QString &text, int width, int indent)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
    return lines.join(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

} // namespace

QList<OptionHelp> optionHelp()
{
    QList<OptionHelp> lines{toolOption("activity"), toolOption("out")};
    const auto addFlags = [&lines](const Choice &choice) {
        for (const BatchFlag &flag : choice.flags) {
            QString syntax = QStringLiteral("--") + QString(flag.name);
            if (std::any_of(lines.begin(), lines.end(),
                            [&syntax](const OptionHelp &line) { return line.syntax.startsWith(syntax); }))
                continue;
            const bool common = choice.kind != ChoiceKind::Options && choice.kind != ChoiceKind::Tick &&
                                choice.kind != ChoiceKind::Question;
            if (!flag.valueName.isEmpty())
                syntax += QLatin1Char(' ') + QString(flag.valueName);
            lines.append({syntax, common ? commonFlagHelp(choice, flag) : roadFlagHelp(flag.name)});
        }
    };
    for (const Choice *common : {&countChoice(), &rangesChoice(), &headingChoice(), &blanksChoice(),
                                 &workedKeyChoice(), &compactKeyChoice()})
        addFlags(*common);
    for (const Choice *choice : allChoices())
        addFlags(*choice);
    for (const char *name : {"seed", "versions", "pdf", "one-pdf", "clipart", "paper", "show", "convert"})
        lines.append(toolOption(name));
    lines.append({QStringLiteral("--help"), QStringLiteral("show this text")});
    return lines;
}

QString helpText()
{
    constexpr int Column = 26;
    QString options;
    for (const OptionHelp &line : optionHelp()) {
        QString start = QStringLiteral("  ") + line.syntax;
        start += start.size() + 2 <= Column ? QString(Column - start.size(), QLatin1Char(' '))
                                            : QLatin1Char('\n') + QString(Column, QLatin1Char(' '));
        options += start + wrapped(line.text, 100 - Column, Column) + QLatin1Char('\n');
    }
    return QStringLiteral(
               // The GNU form, which help2man makes a manual page's three synopsis lines of.
               "Usage: tallyworks-batch --activity KIND --out FILE.rtf [options]\n"
               "  or:  tallyworks-batch --activity KIND --show [--out FILE.rtf] [options]\n"
               "  or:  tallyworks-batch --convert IN.rtf OUT.rtf|OUT.pdf|OUT.txt [--paper a4|letter]\n"
               "\n"
               "Makes fraction worksheets and their answer keys without a window, with the same defaults "
               "and\n"
               "checks as the program's wizard. The answer key is written beside the worksheet: FILE.rtf\n"
               "gives \"FILE(Answer Key).rtf\".\n"
               "\n"
               "Options:\n") +
           options +
           QStringLiteral(
               "\n"
               "Exit status: 0 on success, 2 for a bad argument or settings that admit no worksheet\n"
               "(nothing is written then), 1 when a file cannot be written.\n");
}

ParseResult parseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QList<OptionName> names = optionNames();
    for (const OptionName &option : names)
        parser.addOption(option.takesValue ? QCommandLineOption(option.name, {}, QStringLiteral("value"))
                                           : QCommandLineOption(option.name));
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
    const auto value = [&parser](QAnyStringView name) -> std::optional<QString> {
        const QString option = name.toString();
        return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
    };
    // A forgotten value must not swallow the next option: "--out --pdf" would write a file named "--pdf".
    // A value that really starts with "--" is given in the form --out=--name.
    for (const OptionName &option : names) {
        const std::optional<QString> given = value(option.name);
        const QString spelled = QStringLiteral("--") + option.name;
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
    const Activity &activity = *kind->activity;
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
    s = kind->startSettings();

    // The flags of the road's choices: each answers a choice the kind's road asks, and one choice takes one
    // answer.
    QList<std::pair<const Choice *, const BatchFlag *>> answered;
    for (const OptionName &option : names) {
        if (option.takesValue || !parser.isSet(option.name))
            continue;
        bool known = false;
        bool applies = false;
        for (const Choice *choice : allChoices())
            for (const BatchFlag &flag : choice->flags)
                if (flag.name == option.name && flag.valueName.isEmpty()) {
                    known = true;
                    if (activity.ask(*choice)) {
                        applies = true;
                        answered.append({choice, &flag});
                    }
                }
        if (known && !applies)
            return fail(QStringLiteral("--%1 does not apply to %2 worksheets.").arg(option.name, *kindName));
    }
    for (qsizetype i = 0; i < answered.size(); ++i)
        for (qsizetype j = i + 1; j < answered.size(); ++j)
            if (answered[i].first == answered[j].first)
                return fail(QStringLiteral("Choose either --%1 or --%2.")
                                .arg(QString(answered[i].second->name), QString(answered[j].second->name)));
    // The road's flags that take a value (--tiers 3): one of the values their help names.
    for (const Choice *choice : allChoices()) {
        if (choice->kind != ChoiceKind::Options)
            continue;
        for (const BatchFlag &flag : choice->flags) {
            const std::optional<QString> given = flag.valueName.isEmpty() ? std::nullopt : value(flag.name);
            if (!given)
                continue;
            if (!activity.ask(*choice))
                return fail(
                    QStringLiteral("--%1 does not apply to %2 worksheets.").arg(flag.name, *kindName));
            const QStringList allowed = QString(flag.valueName).split(QLatin1Char('|'));
            if (!allowed.contains(*given))
                return fail(QStringLiteral("--%1 takes %2, not \"%3\".")
                                .arg(QString(flag.name),
                                     listed(allowed).replace(QLatin1String(" and "), QLatin1String(" or ")),
                                     *given));
            answered.append({choice, &flag});
            choice->setIn(s, given->toInt());
        }
    }
    for (const auto &[choice, flag] : answered) {
        if (flag->valueName.isEmpty())
            choice->setIn(s, flag->value);
    }
    // A choice that means something only beside another needs that one's flag too.
    for (const auto &[choice, flag] : answered) {
        if (!choice->needs || choice->needs->valueIn(s) != choice->needs->startsWith)
            continue;
        QString needed;
        for (const BatchFlag &other : choice->needs->flags)
            needed = QStringLiteral("--") + QString(other.name);
        return fail(QStringLiteral("--%1 goes with %2.").arg(QString(flag->name), needed));
    }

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

    s.questionCount = std::int16_t(activity.defaultCount);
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

    s.blankName = activity.defaultBlanks[0];
    s.blankDate = activity.defaultBlanks[1];
    s.blankClass = activity.defaultBlanks[2];
    s.blankPeriod = activity.defaultBlanks[3];
    if (blanks) {
        bool *fields[] = {&s.blankName, &s.blankDate, &s.blankClass, &s.blankPeriod};
        for (bool *field : fields)
            *field = false;
        const QStringList &captions = blanksChoice().captions;
        if (blanks->trimmed().toLower() != QLatin1String("none")) {
            for (const QString &part : blanks->split(QLatin1Char(','))) {
                const auto matches = [&part](const QString &caption) {
                    return caption.compare(part.trimmed(), Qt::CaseInsensitive) == 0;
                };
                const auto found = std::find_if(captions.begin(), captions.end(), matches);
                if (found == captions.end())
                    return fail(QStringLiteral("--blanks: unknown blank \"%1\"; use %2 or none.")
                                    .arg(part.trimmed(), captions.join(QLatin1String(", ")).toLower()));
                *fields[found - captions.begin()] = true;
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

QString levelPath(const QString &worksheetPath, int n)
{
    const QString tail = QStringLiteral("-level%1").arg(n);
    if (hasRtfExtension(worksheetPath))
        return worksheetPath.chopped(4) + tail + worksheetPath.right(4);
    return worksheetPath + tail;
}

QString pdfPath(const QString &rtfPath)
{
    return (hasRtfExtension(rtfPath) ? rtfPath.chopped(4) : rtfPath) + QLatin1String(".pdf");
}

} // namespace tw::batch
