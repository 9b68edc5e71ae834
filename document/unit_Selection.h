#pragma once

// What the user has chosen to work on, beside the document: a set of entities, one of
// them the primary (whose panel shows), and the frame the 3D view shows. The tree, the
// 3D view, the panes and the animation bar all write here and follow the signals, so a
// choice made in one of them reaches the others the same way. Entities are held by
// address, never by pointer, so a model replaced or restructured leaves nothing dangling.

#include "model/unit_EntityAddress.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class TMS3D_Model;

// The entities chosen and which of them is the primary. Empty when none is.
struct TSelectionState
{
    std::vector<TEntityAddress> Entities;
    std::optional<TEntityAddress> Primary;

    bool operator==(const TSelectionState &) const = default;
};

class TSelection : public QObject
{
    Q_OBJECT

public:
    explicit TSelection(QObject *Parent = nullptr);

    const TSelectionState &Held() const { return Current; }
    const std::vector<TEntityAddress> &Entities() const { return Current.Entities; }
    const std::optional<TEntityAddress> &Primary() const { return Current.Primary; }
    bool Holds(const TEntityAddress &Entity) const;

    // Asked before a change the user made moves the primary elsewhere (typing not yet
    // applied may be lost then); false leaves the selection as it is.
    std::function<bool(const std::optional<TEntityAddress> &To)> MayMovePrimary;

    // Each returns false when the primary may not move and nothing changed.
    // Entity alone, as the primary.
    bool Select(const TEntityAddress &Entity);
    // Entities in place of the selection, with Primary (which joins them) or, without
    // one, the first of them.
    bool Replace(std::vector<TEntityAddress> Entities, std::optional<TEntityAddress> Primary = std::nullopt);
    // Entity beside those selected; it becomes the primary when there was none.
    bool Add(const TEntityAddress &Entity);
    bool SelectNone();

    // 0 is the rest pose; frames count from 1.
    float Frame() const { return CurrentFrame; }
    void SetFrame(float Frame);

    // A new model: nothing of the old one is selected, and it shows at rest.
    void ModelReplaced();
    // The model's lists changed. The primary is Focus, the entity the change was about,
    // or the one before it in its list; with neither, nothing is selected. When Focus was
    // selected, the other entities Model still holds stay; otherwise the primary is all.
    // Neither change asks MayMovePrimary: what it would guard is already gone.
    void ModelRestructured(const TMS3D_Model &Model, const TEntityAddress &Focus);

signals:
    void Changed(const TSelectionState &Before);
    void FrameChanged(float Frame);

private:
    bool Become(TSelectionState Next, bool Ask);

    TSelectionState Current;
    float CurrentFrame = 0;
};

// The entity a change of structure leaves in focus: Focus when Model still holds it, else
// the one before it in its list; none when neither is there.
std::optional<TEntityAddress> FocusAfterRestructure(const TMS3D_Model &Model, const TEntityAddress &Focus);
