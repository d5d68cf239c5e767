"""The daily-login calendar as an archetype: a grid of the ordinary days above the wide last day,
the collect button, and the two entry templates (an ordinary day with one reward; the last day
with two rewards and the picture of the next mythical creature). Each entry carries its states:
the check mark and "claimed" veil, the countdown bar to the next day, the glow of the day to
claim and the lock of the days ahead. make_content.py calls these with itself as `mc` (its
layout helpers and texts), writes the archetype below archetypes/UI/Dialogs/ and instances it
below the menu manager among the modal dialogs."""

DIALOG = "DailyLoginMenu"
DIALOGS = [DIALOG]

# Texts of the calendar: key -> (de, en, fr, it).
TEXTS = {
    "DAILY_LOGIN_TITLE": ("Tägliche Belohnungen", "Daily rewards", "Récompenses quotidiennes",
                          "Ricompense giornaliere"),
    "DAILY_LOGIN_CLAIMED": ("Erhalten", "Claimed", "Reçu", "Ricevuto"),
}

DAY_SIZE = [146, 196]
FINAL_SIZE = [462, 170]
GLOW = [1.0, 0.86, 0.35, 1]


def add_texts(mc):
    for key, values in TEXTS.items():
        mc.text(key, values)


def _text(mc, name, anchor, position, size, font_size, bold=False):
    fields = dict(mc.advanced_text(font_size)["fields"])
    if bold:
        fields["m_Font"] = mc.BOLD
    return mc.ui_node(name, anchor, anchor, position, size,
                      [{"class": "Quarn.AdvancedText", "fields": fields}])


def _slot(mc, name, x, y, icon_size):
    """A reward: its picture (shown once loaded), the amount and the currency beside it."""
    return mc.ui_node(name, [0.5, 0.5], [0.5, 0.5], [x, y], [140, icon_size + 40], [], [
        mc.ui_node("Icon", [0.5, 1], [0.5, 1], [0, -icon_size / 2], [icon_size, icon_size], [
            {"class": "Engine.UI.Image", "enabled": False,
             "fields": {"raycastTarget": False, "m_PreserveAspect": True}}]),
        mc.ui_node("Currency", [0.5, 0], [0.5, 0], [-38, 16], [24, 24], [
            mc.sprite(mc.ICONS + "Eco", raycast=False, m_PreserveAspect=True)]),
        _text(mc, "Amount", [0.5, 0], [14, 16], [90, 32], 22, bold=True)])


def _states(mc, size):
    """The overlays every entry switches: glow (claimable), veil with check and label (claimed),
    countdown bar (the next day, until midnight) and lock (the days ahead)."""
    width = size[0]
    return [
        mc.ui_node("Claimed", [0, 0], [1, 1], [0, 0], [0, 0], [mc.image([0, 0, 0, 0.45])], [
            mc.ui_node("Label", [0.5, 0], [0.5, 0], [0, 22], [width - 10, 30],
                       mc.localized(18, "DAILY_LOGIN_CLAIMED", bold=True))], active=False),
        mc.icon("Check", [0.5, 0.5], [0, 10], [64, 64], "Check", active=False),
        mc.ui_node("Countdown", [0.5, 0], [0.5, 0], [0, 22], [width - 20, 26], [
            mc.frame_image("Track", raycast=False)], [
            mc.stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": mc.MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1,
                "raycastTarget": False}}]),
            mc.stretched("Time", [mc.advanced_text(16)])], active=False),
        mc.icon("Locked", [0.5, 0], [0, 22], [26, 26], "Lock"),
        mc.stretched("Collect", [], active=False),
        mc.stretched("Area", [])]


def _entry(mc, name, size, slots, final):
    path = DIALOG + "/Templates/" + name + "/"
    ref = lambda child: {"$ref": path + child}
    fields = {
        "dayText": ref("Day"), "firstRewardIcon": ref("First/Icon"),
        "firstRewardAmountValue": ref("First/Amount"),
        "firstRewardCurrencyIcon": ref("First/Currency"), "checkMarkIcon": ref("Check"),
        "claimedTextContainer": ref("Claimed"), "activeProgressBarContainer": ref("Countdown"),
        "remainingTimeFillImage": ref("Countdown/Fill"), "remainingTimeText": ref("Countdown/Time"),
        "collectRewardContainer": ref("Collect"), "lockedProgressBarContainer": ref("Locked"),
        "collectRewardInteractableArea": ref("Area"), "selectedVfx": ref("Selected")}
    if final:
        fields.update({"secondRewardIcon": ref("Second/Icon"),
                       "secondRewardAmountValue": ref("Second/Amount"),
                       "secondRewardCurrencyIcon": ref("Second/Currency"),
                       "mysticalIcon": ref("Mythical")})
    children = [
        mc.ui_node("Selected", [0, 0], [1, 1], [0, 0], [12, 12], [
            mc.sprite(mc.FRAMES + "ButtonGold", sliced=True, raycast=False, color=GLOW)],
            active=False),
        mc.ui_node("Frame", [0, 0], [1, 1], [0, 0], [0, 0], [mc.frame_image("Panel", raycast=False)]),
        _text(mc, "Day", [0.5, 1], [0, -20], [size[0] - 10, 30], 20, bold=True)] + slots
    if final:
        children.append(mc.ui_node("Mythical", [1, 0.5], [1, 0.5], [-80, 8], [110, 110], [
            {"class": "Engine.UI.Image", "enabled": False,
             "fields": {"raycastTarget": False, "m_PreserveAspect": True}}]))
    return mc.ui_node(name, [0.5, 0.5], [0.5, 0.5], [0, 0], size, [
        {"class": "Orlin.GameLogic.DailyLoginRewardEntry", "fields": fields}],
        children + _states(mc, size))


def dialog(mc):
    base = DIALOG + "/"
    ref = lambda path: {"$ref": base + path}
    fields = {"blocker": ref("Blocker"), "closeButton": ref("Panel/CollectButton"),
              "defaultDayRewardEntryBlueprint": ref("Templates/DefaultDay"),
              "finalDayRewardEntryBlueprint": ref("Templates/FinalDay"),
              "defaultDayContainer": ref("Panel/Days"), "finalDayContainer": ref("Panel/FinalDay"),
              "collectText": ref("Panel/CollectButton/Label")}
    templates = mc.stretched("Templates", [], [
        _entry(mc, "DefaultDay", DAY_SIZE, [_slot(mc, "First", 0, 2, 72)], False),
        _entry(mc, "FinalDay", FINAL_SIZE, [_slot(mc, "First", -160, -4, 64),
                                             _slot(mc, "Second", -30, -4, 64)], True)],
        active=False)
    panel = mc.centred("Panel", 0, [500, 800], [mc.frame_image("Panel"), mc.panel_pop(0.1)], [
        mc.label("Title", 355, [460, 50], 30, "DAILY_LOGIN_TITLE", bold=True),
        mc.centred("Days", 110, [462, 402], [{"class": "Engine.UI.GridLayoutGroup", "fields": {
            "m_CellSize": DAY_SIZE, "m_Spacing": [12, 10], "m_Constraint": 1,
            "m_ConstraintCount": 3}}]),
        mc.centred("FinalDay", -205, FINAL_SIZE, [{"class": "Engine.UI.HorizontalLayoutGroup",
                                                   "fields": {"m_ChildAlignment": 4}}]),
        mc.centred("CollectButton", -340, [300, 70], [mc.frame_image("Button"), mc.frame_button()],
                   [_text(mc, "Label", [0.5, 0.5], [0, 0], [300, 70], 26, bold=True)])])
    root = mc.stretched(DIALOG, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                                 {"class": "Orlin.GameLogic.DailyLoginMenu", "fields": fields}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel, templates], active=False)
    return {"nodes": [root]}


def archetypes(mc):
    """(path below content/, document) of the calendar."""
    return [("archetypes/UI/Dialogs/%s.json" % DIALOG, dialog(mc))]


def nodes():
    """The instance below the menu manager."""
    return [{"archetype": "UI/Dialogs/" + DIALOG}]
