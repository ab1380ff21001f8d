// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Find a linkage" window: the builder gives the surface angles (or trailing-edge
// throws) wanted at both ends of the servo's travel and the holes an arm and a horn
// have; a search on a thread of its own lists the linkages that give them, best leverage
// first. A row chosen is previewed; "Use" puts it into the current setup.

#include "model/linkage_search.h"
#include "render/view_images.h"
#include "ui_find_linkage_window.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace varnet {
class Analyser;
}

class FindLinkageWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindLinkageWindow(varnet::Analyser& analyser, QWidget* parent = nullptr);
    // Stops a search still running and waits for its thread, which ends within a few
    // candidates.
    ~FindLinkageWindow() override;

    // Starts a search of the fields' grid in the current setup's airframe; a field in
    // error is said in the status line instead.
    void find();
    void stop();
    // The chosen row's holes and rest angles into the analyser, as a geometry change.
    void use_chosen();

    bool searching() const { return searching_; }
    // The rows of the table, in its order.
    const std::vector<varnet::LinkageCandidate>& candidates() const { return candidates_; }

    Ui::FindLinkageWindow ui;

signals:
    // A candidate went into the analyser's parameters.
    void candidate_used();

protected:
    // Hidden, the window has nobody to show a result to: a search running stops.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::variant<varnet::LinkageSearchRequest, QString> request_from_fields() const;
    std::optional<double> wanted_angle(const QDoubleSpinBox& box, double lv) const;
    void set_searching(bool searching);
    void show_progress(std::uint64_t done, std::uint64_t total);
    void show_result(const varnet::LinkageSearchRequest& request, const varnet::LinkageSearchResult& result);
    void fill_table();
    // The torque margins again, whose "no load" is in words.
    void refill_margins();
    // The status line, made by `status` now and again after a change of language.
    void show_status(std::function<QString()> status);
    // The current setup with a candidate's holes and rest angles.
    varnet::LinkageParameters with_candidate(const varnet::LinkageCandidate& candidate) const;
    std::optional<varnet::LinkageCandidate> chosen() const;
    // The chosen candidate at its rest pose, or the current setup's while none is chosen.
    void draw_preview();

    varnet::Analyser& analyser_;
    // The preview's own pictures, drawn as the main window draws its linkage view.
    varnet::ViewImages preview_;
    std::vector<varnet::LinkageCandidate> candidates_;
    bool searching_ = false;
    std::function<QString()> status_;
    // Last: a search still running must end before the members it reports into go.
    std::jthread search_;
};
