// Display and column views: the table shown from the current document, the
// column lists kept in step with it, and the column view with its presets.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/panel/headingpanel.h"
#include "app/panel/timecodepanel.h"
#include "app/panel/viewpanel.h"
#include "app/qtconvert.h"

#include "commands/panel.h"
#include "document/alefile.h"
#include "prefs/keys.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "ui_rowmend.h"

namespace rowmend {

namespace {

QStringList toStringList(const std::vector<std::string>& items) {
    QStringList list;
    list.reserve(static_cast<int>(items.size()));
    for (const auto& item : items)
        list.append(qs(item));
    return list;
}

} // namespace

QTableView* Mywindow::table() const {
    return ui->tableWidget;
}

void Mywindow::displayAle() {
    // The whole table is read again from the document; the model builds
    // nothing per cell, so this costs the same for ten rows or a hundred thousand.
    if (doc.curAle())
        model->refresh();
    showDocument();
}

void Mywindow::showDocument() {
    if (!doc.viewdict())
        newview();
    Ale* ale = doc.curAle();
    if (!ale)
        return;
    // The Edit menu and the title follow the document whatever changed it.
    updateUndoActions();
    updateTitle();
    if (!doc.viewdict() || ale->keys.empty()) {
        // No names to make a view from: an empty table.
        model->refresh();
        return;
    }
    if (!fits(*doc.viewdict(), ale->keys))
        newview();
    layoutColumns();
    doc.setLock(true);
    if (ale->keys.size() > 1)
        savePos();
    applyHeadingCheck();
    refillColumnLists();
    layoutColumns();
    makepreviewcolumn();
    doc.setLock(false);
}

void Mywindow::applyHeadingCheck() {
    const std::vector<std::string>& header = doc.curAle()->header;
    // The log's own format and frame rate become the output choices, so
    // opening and saving a log keeps them.
    const OutputHeading own = outputHeadingOf(header);
    if (own.format)
        prefs.set(pref::headingFormat, *own.format);
    if (own.fps)
        prefs.set(pref::headingFPS, *own.fps);
    const HeadingCheck check = syncheader(header);
    heading->showHeading(check);
    if (!check.warning.empty())
        warnuser(qs(check.warning));
}

void Mywindow::refillColumnLists() {
    const QStringList items = toStringList(columnListItems(doc.curAle()->keys));
    const std::vector<std::string> headerlist = prefs.texts(pref::headerlist);
    for (const ControlBinding& b : controlBindings()) {
        if (b.role != ControlRole::ColumnList)
            continue;
        auto* box = findChild<QComboBox*>(qs(b.objectName));
        box->clear();
        box->addItems(items);
        QString wanted;
        if (b.index) {
            if (*b.index < headerlist.size())
                wanted = qs(headerlist[*b.index]);
        } else {
            wanted = qs(prefs.text(b.key));
        }
        if (!selectExact(box, wanted))
            box->setCurrentIndex(0);
    }
}

void Mywindow::makepreviewcolumn() {
    // The one place where the panel's lists and fields become preferences;
    // every column command reads its choices from there.
    std::vector<std::string> headerlist(10);
    std::vector<std::string> separators = prefs.texts(pref::seperatorlist);
    if (separators.size() < 9)
        separators.resize(9);
    for (const ControlBinding& b : controlBindings()) {
        if (b.role == ControlRole::ColumnList) {
            const std::string text = str(findChild<QComboBox*>(qs(b.objectName))->currentText());
            if (b.index)
                headerlist[*b.index] = text;
            else
                prefs.set(b.key, text);
        } else if (b.role == ControlRole::PanelField) {
            separators[*b.index] = str(findChild<QLineEdit*>(qs(b.objectName))->text());
        }
    }
    prefs.set(pref::headerlist, headerlist);
    prefs.set(pref::seperatorlist, separators);
    // The rate follows the log and the source column (From ALE reads both).
    timecode->showRate(doc.curAle());

    if (!doc.curAle())
        return;
    if (const auto sentence = previewSentence(*doc.curAle(), headerlist, separators))
        info_status(qs(*sentence));
}

void Mywindow::layoutColumns() {
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    const Ale* ale = doc.curAle();
    if (!ale || !doc.viewdict())
        return;
    if (model->columnCount() != static_cast<int>(ale->keys.size()))
        model->refresh();
    // Moving and sizing sections fires the header's signals, whose handlers
    // write the header's layout into the view. They wait until the layout
    // is done and then run once: a handler that looks at every section, run
    // for each of 16,384 sections, would keep the window from answering for
    // seconds. Nor is the header drawn meanwhile.
    m_laying = true;
    header->setUpdatesEnabled(false);
    const std::vector<int> order = doc.viewdict()->order;
    const std::vector<int> width = doc.viewdict()->width;
    const int n = header->count();
    for (std::size_t v = 0; v < order.size() && static_cast<int>(v) < n; ++v) {
        const int logical = order[v];
        if (logical < 0 || logical >= n)
            continue;
        const int from = header->visualIndex(logical);
        if (from != static_cast<int>(v))
            header->moveSection(from, static_cast<int>(v));
        if (v < width.size()) {
            // A width below one pixel (a very narrow table with many columns)
            // would make the column unusable; it gets the smallest usable width.
            header->resizeSection(static_cast<int>(v),
                                  width[v] < 1 ? header->minimumSectionSize() : width[v]);
        }
    }
    const LabelIndex labels(*doc.viewdict());
    for (int i = 0; i < n; ++i) {
        const bool* shown = labels.shown(ale->keys[static_cast<std::size_t>(i)]);
        const bool hide = shown && !*shown;
        if (ui->tableWidget->isColumnHidden(i) != hide)
            ui->tableWidget->setColumnHidden(i, hide);
    }
    header->setUpdatesEnabled(true);
    m_laying = false;
    setnewheaderpos();
    setnewheadersize();
}

std::vector<int> Mywindow::getorder() const {
    const QHeaderView* header = ui->tableWidget->horizontalHeader();
    std::vector<int> order;
    for (int v = 0; v < header->count(); ++v)
        order.push_back(header->logicalIndex(v));
    return order;
}

void Mywindow::setnewheaderpos() {
    if (!doc.viewdict() || m_laying)
        return;
    doc.viewdict()->order = getorder();
}

void Mywindow::setnewheadersize() {
    if (!doc.viewdict() || m_laying)
        return;
    std::vector<int>& widths = doc.viewdict()->width;
    const QHeaderView* header = ui->tableWidget->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const int size = header->sectionSize(i);
        if (size < 1)
            continue;
        if (static_cast<std::size_t>(i) >= widths.size())
            widths.resize(static_cast<std::size_t>(i) + 1, size);
        widths[static_cast<std::size_t>(i)] = size;
    }
}

void Mywindow::refreshViewLists() {
    const Ale* ale = doc.curAle();
    if (!ale)
        return;
    if (!doc.viewNamesEveryColumn())
        newview();
    QStringList items{QStringLiteral("all"), QStringLiteral("none"), QStringLiteral("-----")};
    items.reserve(static_cast<int>(ale->keys.size()) + 3);
    const std::optional<LabelIndex> labels =
        doc.viewdict() ? std::optional<LabelIndex>(std::in_place, *doc.viewdict()) : std::nullopt;
    for (const auto& name : ale->keys) {
        const bool* shown = labels ? labels->shown(name) : nullptr;
        items.append(qs(name) + (shown && *shown ? QStringLiteral(" *") : QString()));
    }
    view->showColumns(items);
    // Listed after the visibility list, which may just have written a default
    // view as a new preset.
    view->showPresets(toStringList(presetNames(prefs.viewsFolder())));

    // The lists that show a stored choice show it again.
    for (const ControlBinding& b : controlBindings()) {
        const bool storedChoice = b.role == ControlRole::PresetList ||
                                  b.role == ControlRole::EncodingList ||
                                  b.role == ControlRole::ChoiceList;
        if (!storedChoice || !prefs.has(b.key))
            continue;
        auto* box = findChild<QComboBox*>(qs(b.objectName));
        if (!selectExact(box, qs(prefs.text(b.key))))
            box->setCurrentIndex(0);
    }
}

void Mywindow::setIface() {
    const Ale* ale = doc.curAle();
    if (!ale)
        return;
    refreshViewLists();
    if (!doc.viewdict())
        return;
    // A view that cannot lay these columns out (a preset whose order repeats or
    // misses a column, or lacks widths) is replaced before any layout: laying
    // it out would fire the header's signals and turn it into some other view.
    if (!fits(*doc.viewdict(), ale->keys))
        newview();
    layoutColumns();
    displayAle();
}

void Mywindow::newview() {
    const Ale* ale = doc.curAle();
    if (!ale || ale->keys.empty())
        return;
    // Saved as "all_headings", which becomes the current preset. Every caller
    // lays out and displays right after, so only the lists are refreshed here.
    reportPresetError(doc.newview(ui->tableWidget->width()));
    refreshViewLists();
}

void Mywindow::reportPresetError(const std::string& error) {
    if (!error.empty())
        warnuser(QStringLiteral("Could not save the view preset:\n") + qs(error));
}

bool Mywindow::loadbinview(const QString& nameOrPath) {
    std::string damage;
    if (!doc.readPreset(str(nameOrPath), &damage)) {
        if (!damage.empty())
            warnuser(qs(damage));
        return false;
    }
    setIface();
    return true;
}

void Mywindow::savebinview(const QString& name) {
    if (!doc.curAle() || !doc.viewdict())
        return;
    std::filesystem::path file;
    if (!name.isEmpty()) {
        file = doc.presetFile(str(name));
    } else {
        const QString chosen =
            dialogs().saveFileName(this, QStringLiteral("Save preset as:"),
                                   fromPath(doc.presetFile(prefs.text(pref::binview))),
                                   QStringLiteral("JSON files (*.json)"));
        if (chosen.isEmpty())
            return;
        file = toPath(chosen);
    }
    reportPresetError(doc.savePreset(file));
    setIface();
}

void Mywindow::setpref(const QString& name, const QString& text) {
    const ControlBinding* binding = controlBinding(str(QStringLiteral("comboBox_") + name));
    const ControlRole role = binding ? binding->role : ControlRole::ChoiceList;
    if (role == ControlRole::ViewList) {
        QString choice = text;
        if (choice.endsWith(QLatin1String(" *")))
            choice.chop(2);
        if (choice.contains(QLatin1String("-----")))
            return;
        if (auto& view = doc.viewdict()) {
            if (choice == QLatin1String("all") || choice == QLatin1String("none")) {
                for (auto& entry : view->labels)
                    entry.second = choice == QLatin1String("all");
            } else if (bool* shown = view->label(str(choice))) {
                *shown = !*shown;
            }
        }
    } else if (role == ControlRole::PresetList) {
        // A preset that loads has been laid out and shown already; one more
        // refresh would only bring the heading check's warning up twice.
        if (loadbinview(text))
            return;
        if (text != QLatin1String("None"))
            warnuser(QStringLiteral("Could not load the view preset \"%1\": the file is missing "
                                    "or is not a view preset.")
                         .arg(text));
    } else {
        prefs.set(binding && binding->key ? binding->key : str(name), str(text));
    }
    setIface();
}

} // namespace rowmend
