// Display and column views: the table shown from the current document, the
// column lists kept in step with it, and the column view with its presets.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "commands/panel.h"
#include "document/alefile.h"
#include "document/filenames.h"
#include "document/savefile.h"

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

// Splits an object name at "_": "comboBox_binview" has the two parts
// "comboBox" and "binview".
QStringList nameParts(const QComboBox* box) {
    return box->objectName().split(QLatin1Char('_'));
}

} // namespace

QTableView* Mywindow::table() const {
    return ui->tableWidget;
}

void Mywindow::displayAle() {
    if (!viewdict)
        newview();
    if (!curAle)
        return;
    if (!viewdict) {
        // No names to make a view from: an empty table.
        model->setDocument(curAle.get());
        return;
    }
    headings = curAle->keys;
    if (!fits(*viewdict, headings))
        newview();
    layoutColumns();
    if (curAle->keys.empty()) {
        model->setDocument(curAle.get());
        return;
    }
    lock = true;
    if (curAle->keys.size() > 1)
        savePos();
    applyHeadingCheck();
    refillColumnLists();
    // The whole table is read again from the document; the model builds
    // nothing per cell, so this costs the same for ten rows or a hundred thousand.
    model->setDocument(curAle.get());
    layoutColumns();
    makepreviewcolumn();
    lock = false;
}

void Mywindow::applyHeadingCheck() {
    const HeadingCheck check = syncheader(curAle->header);
    if (check.fps)
        selectExact(ui->comboBox_FPS, qs(*check.fps));
    if (check.videoFormat)
        selectExact(ui->comboBox_format, qs(*check.videoFormat));
    if (check.filmFormat)
        selectExact(ui->comboBox_format_film, qs(*check.filmFormat));
    if (!check.warning.empty())
        warnuser(qs(check.warning));
}

void Mywindow::refillColumnLists() {
    const QStringList items = toStringList(columnListItems(curAle->keys));
    const std::vector<std::string> headerlist = prefs.texts("headerlist");
    for (QComboBox* box : findChildren<QComboBox*>()) {
        const std::string name = str(box->objectName());
        if (name.find("column_") == std::string::npos)
            continue;
        box->clear();
        box->addItems(items);
        QString wanted;
        if (const auto binding = columnListBinding(name)) {
            if (binding->index) {
                if (*binding->index < headerlist.size())
                    wanted = qs(headerlist[*binding->index]);
            } else {
                wanted = qs(prefs.text(binding->key));
            }
        }
        if (!selectExact(box, wanted))
            box->setCurrentIndex(0);
    }
}

void Mywindow::makepreviewcolumn() {
    // The one place where the panel's lists and fields become preferences;
    // every column command reads its choices from there.
    std::vector<std::string> headerlist;
    for (int k = 1; k <= 9; ++k)
        headerlist.push_back(
            str(findChild<QComboBox*>(QStringLiteral("comboBox_column_%1").arg(k))->currentText()));
    headerlist.push_back(str(ui->comboBox_column_target->currentText()));
    prefs.set("headerlist", headerlist);
    prefs.set("replace", str(ui->comboBox_column_replace->currentText()));
    prefs.set("extract", str(ui->comboBox_column_extract->currentText()));
    prefs.set("delete", str(ui->comboBox_column_delete->currentText()));
    prefs.set("timecodesource", str(ui->comboBox_column_timecodesource->currentText()));
    prefs.set("timecodeTarget", str(ui->comboBox_column_timecodetarget->currentText()));
    prefs.set("remove_path", str(ui->comboBox_column_remove_path->currentText()));

    std::vector<std::string> separators = prefs.texts("seperatorlist");
    if (separators.size() < 9)
        separators.resize(9);
    for (int k = 1; k <= 9; ++k)
        separators[static_cast<std::size_t>(k - 1)] =
            str(findChild<QLineEdit*>(QStringLiteral("lineEdit_plus_%1").arg(k))->text());
    prefs.set("seperatorlist", separators);

    if (!curAle)
        return;
    if (const auto sentence = previewSentence(*curAle, headerlist, separators))
        info_status(qs(*sentence));
}

void Mywindow::layoutColumns() {
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    if (!curAle || !viewdict)
        return;
    if (model->columnCount() != static_cast<int>(curAle->keys.size()))
        model->setDocument(curAle.get());
    // Copies: moving and sizing sections below fire the header's signals,
    // which write into the view.
    const std::vector<int> order = viewdict->order;
    const std::vector<int> width = viewdict->width;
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
    for (int i = 0; i < n; ++i) {
        const bool* shown = viewdict->label(curAle->keys[static_cast<std::size_t>(i)]);
        ui->tableWidget->setColumnHidden(i, shown && !*shown);
    }
}

std::vector<int> Mywindow::getorder() const {
    const QHeaderView* header = ui->tableWidget->horizontalHeader();
    std::vector<int> order;
    const std::size_t n = std::min(headings.size(), static_cast<std::size_t>(header->count()));
    for (std::size_t v = 0; v < n; ++v)
        order.push_back(header->logicalIndex(static_cast<int>(v)));
    return order;
}

void Mywindow::setnewheaderpos() {
    if (!viewdict)
        return;
    viewdict->order = getorder();
}

void Mywindow::setnewheadersize() {
    if (!viewdict)
        return;
    const QHeaderView* header = ui->tableWidget->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const int size = header->sectionSize(i);
        if (size < 1)
            continue;
        if (static_cast<std::size_t>(i) >= viewdict->width.size())
            viewdict->width.resize(static_cast<std::size_t>(i) + 1, size);
        viewdict->width[static_cast<std::size_t>(i)] = size;
    }
}

void Mywindow::refreshViewLists() {
    if (!curAle)
        return;
    headings = curAle->keys;
    for (QComboBox* box : findChildren<QComboBox*>()) {
        const QStringList parts = nameParts(box);
        if (parts.size() != 2)
            continue;
        const QString role = parts[1];
        if (role.contains(QLatin1String("allheaders"))) {
            bool complete = viewdict.has_value();
            for (std::size_t i = 0; complete && i < headings.size(); ++i)
                complete = viewdict->label(headings[i]) != nullptr;
            if (!complete)
                newview();
            QStringList items{QStringLiteral("all"), QStringLiteral("none"),
                              QStringLiteral("-----")};
            for (const auto& name : headings) {
                const bool* shown = viewdict ? viewdict->label(name) : nullptr;
                items.append(qs(name) + (shown && *shown ? QStringLiteral(" *") : QString()));
            }
            box->clear();
            box->addItems(items);
            box->setCurrentIndex(2);
            continue;
        }
        if (role.contains(QLatin1String("binview"))) {
            // Listed here, not before the loop: the visibility list may just
            // have written a default view as a new preset.
            box->clear();
            box->addItems(toStringList(presetNames(prefs.viewsFolder())));
        }
        const std::string key = str(role);
        if (!prefs.has(key))
            continue;
        if (!selectExact(box, qs(prefs.text(key))))
            box->setCurrentIndex(0);
    }
}

void Mywindow::setIface() {
    if (!curAle)
        return;
    refreshViewLists();
    if (!viewdict)
        return;
    // A view that cannot lay these columns out (a preset whose order repeats or
    // misses a column, or lacks widths) is replaced before any layout: laying
    // it out would fire the header's signals and turn it into some other view.
    if (!fits(*viewdict, headings))
        newview();
    layoutColumns();
    displayAle();
}

void Mywindow::newview() {
    if (!curAle || curAle->keys.empty())
        return;
    headings = curAle->keys;
    viewdict = defaultView(headings, ui->tableWidget->width());
    // Saved as "all_headings", which becomes the current preset. Every caller
    // lays out and displays right after, so only the lists are refreshed here.
    prefs.set("binview", std::string("all_headings"));
    writePreset(presetFile(QStringLiteral("all_headings")));
    refreshViewLists();
}

std::filesystem::path Mywindow::presetFile(const QString& name) const {
    return prefs.viewsFolder() / (str(name) + ".json");
}

void Mywindow::writePreset(const std::filesystem::path& file) {
    std::string error;
    if (!saveFileAtomic(file, presetText(*viewdict), &error))
        warnuser(QStringLiteral("Could not save the view preset:\n") + qs(error));
}

bool Mywindow::readPreset(const QString& nameOrPath) {
    QString name = nameOrPath;
    if (!name.endsWith(QLatin1String(".json")))
        name += QLatin1String(".json");
    std::filesystem::path file = str(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        file = prefs.viewsFolder() / str(name);
    std::string text;
    if (!readWholeFile(file, text))
        return false;
    const auto view = parsePreset(text);
    if (!view)
        return false;
    viewdict = *view;
    const std::string fileName = file.filename().string();
    prefs.set("binview", fileName.substr(0, fileName.size() - 5));
    return true;
}

bool Mywindow::loadbinview(const QString& nameOrPath) {
    if (!readPreset(nameOrPath))
        return false;
    setIface();
    return true;
}

void Mywindow::savebinview(const QString& name) {
    if (!curAle || !viewdict)
        return;
    std::filesystem::path file;
    if (!name.isEmpty()) {
        file = presetFile(name);
    } else {
        const QString chosen = dialogs().saveFileName(
            this, QStringLiteral("Save preset as:"),
            QString::fromStdString(presetFile(qs(prefs.text("binview"))).string()),
            QStringLiteral("JSON files (*.json)"));
        if (chosen.isEmpty())
            return;
        file = str(chosen);
    }
    // The preset's name is the file name less its last five characters, the
    // ".json"; a file saved under another ending is therefore not listed.
    const std::string fileName = file.filename().string();
    prefs.set("binview",
              fileName.size() >= 5 ? fileName.substr(0, fileName.size() - 5) : std::string());
    writePreset(file);
    setIface();
}

void Mywindow::setpref(const QString& name, const QString& text) {
    if (name.contains(QLatin1String("allheaders"))) {
        QString choice = text;
        if (choice.endsWith(QLatin1String(" *")))
            choice.chop(2);
        if (choice.contains(QLatin1String("-----")))
            return;
        if (viewdict) {
            if (choice == QLatin1String("all") || choice == QLatin1String("none")) {
                for (auto& entry : viewdict->labels)
                    entry.second = choice == QLatin1String("all");
            } else if (bool* shown = viewdict->label(str(choice))) {
                *shown = !*shown;
            }
        }
    } else if (name.contains(QLatin1String("binview"))) {
        // A preset that loads has been laid out and shown already; one more
        // refresh would only bring the heading check's warning up twice.
        if (loadbinview(text))
            return;
        if (text != QLatin1String("None"))
            warnuser(QStringLiteral("Could not load the view preset \"%1\": the file is missing "
                                    "or is not a view preset.")
                         .arg(text));
    } else {
        prefs.set(str(name), str(text));
    }
    setIface();
}

} // namespace rowmend
