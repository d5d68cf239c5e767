"""The fireflies' screens: the HUD's progress display (collected out of needed and the bonus,
popped up by its animator at each collection) and the reward dialog (the bonus, its video
button that doubles it, and the collect button that pays it). make_content.py calls these with
itself as `mc` (its layout helpers and texts): the display goes into the HUD, the dialog's
archetype below archetypes/UI/Dialogs/ and its instance below the menu manager among the modal
dialogs."""

DIALOG = "FirefliesRewardDialogue"
DISPLAY_CONTROLLER = "Animators/FireflyProgress"
DISPLAY_SECONDS = 2.5  # how long the display stays up after a collection

# Texts of these screens: key -> (de, en, fr, it).
TEXTS = {
    "FIREFLIES_REWARD_TITLE": ("Glühwürmchen gefangen!", "Fireflies caught!",
                               "Lucioles attrapées !", "Lucciole catturate!"),
    "FIREFLIES_REWARD_TEXT": ("Die Glühwürmchen bringen dir:", "The fireflies bring you:",
                              "Les lucioles t'apportent :", "Le lucciole ti portano:"),
    "FIREFLIES_REWARD_COLLECT": ("Einsammeln", "Collect", "Récolter", "Raccogli"),
}


def add_texts(mc):
    for key, values in TEXTS.items():
        mc.text(key, values)


def display_controller():
    """Hidden (scaled to nothing) by default; "Achievement" pops the display up, holds it and
    shrinks it away; "Reset" hides it at once."""
    def scale(keys):
        return [{"path": "Panel", "property": "localScale." + axis,
                 "keys": [[t, v, 0, 0] for t, v in keys]} for axis in ("x", "y")]
    hold = DISPLAY_SECONDS
    clips = [{"name": "hidden", "loop": True, "length": 1, "curves": scale([(0, 0)])},
             {"name": "show", "loop": False, "length": hold + 0.5, "curves": scale(
                 [(0, 0), (0.15, 1.15), (0.3, 1), (hold, 1), (hold + 0.5, 0)])}]
    return {"parameters": [{"name": "Achievement", "type": "Trigger"},
                           {"name": "Reset", "type": "Trigger"}],
            "clips": clips,
            "layers": [{"name": "Base", "weight": 1, "defaultState": "hidden", "states": [
                {"name": "hidden", "clip": "hidden"},
                {"name": "show", "clip": "show", "transitions": [
                    {"to": "hidden", "hasExitTime": True, "exitTime": 1}]}],
                "anyState": [
                    {"to": "show", "duration": 0,
                     "conditions": [{"parameter": "Achievement", "mode": "If"}]},
                    {"to": "hidden", "duration": 0,
                     "conditions": [{"parameter": "Reset", "mode": "If"}]}]}]}


def hud_display(mc):
    """The display under the booster row: a firefly glow, "n/m" and the bonus with its leaf."""
    path = "Fireflies/Panel/"
    return mc.top("Fireflies", 0, 410, [300, 56], [
        {"class": "Engine.Animator", "fields": {"m_Controller": DISPLAY_CONTROLLER}},
        {"class": "Orlin.UI.FireflyProgressDisplay", "fields": {
            "animator": mc.hud_ref("Fireflies"),
            "progressText": mc.hud_ref(path + "Progress"),
            "rewardAmountText": mc.hud_ref(path + "Reward/Text")}}], [
        mc.stretched("Panel", [mc.sprite(mc.FRAMES + "Counter", sliced=True, raycast=False)], [
            mc.icon("Glow", [0, 0.5], [30, 0], [34, 34], "StarGold"),
            mc.ui_node("Progress", [0, 0.5], [0, 0.5], [90, 0], [80, 50],
                       [mc.plain_text(26, bold=True)]),
            mc.ui_node("Reward", [1, 0.5], [1, 0.5], [-80, 0], [150, 50], [], [
                mc.icon("Icon", [0, 0.5], [16, 0], [32, 32], "Eco"),
                mc.ui_node("Text", [0, 0], [1, 1], [20, 0], [-40, 0], [mc.plain_text(24)])])])])


def reward_dialog(mc):
    """The bonus with the full progress, a video button that doubles it once and the collect
    button (the close button, which pays). The blocker closes it without paying."""
    ref = lambda path: {"$ref": DIALOG + "/" + path}
    panel = mc.centred("Panel", 0, [460, 480], [mc.frame_image("Panel"), {
        "class": "Quarn.ScaleTransition", "fields": {
            "scale": [-0.15, -0.15, 0], "time": mc.DIALOG_FADE_SECONDS,
            "easeIn": "AnimationCurve", "easeInAnimationCurve": mc.PANEL_POP_CURVE,
            "easeOut": "QuadIn"}}], [
        mc.label("Title", 190, [420, 56], 32, "FIREFLIES_REWARD_TITLE", bold=True),
        mc.centred("Progress", 130, [200, 48], [mc.frame_image("Counter", raycast=False)], [
            mc.icon("Glow", [0, 0.5], [30, 0], [30, 30], "StarGold"),
            mc.ui_node("Text", [0, 0], [1, 1], [20, 0], [-50, 0], [mc.plain_text(26, bold=True)])]),
        mc.label("Text", 70, [420, 44], 22, "FIREFLIES_REWARD_TEXT"),
        mc.centred("Amount", 5, [300, 64], [mc.frame_image("Counter")], [
            mc.icon("Icon", [0, 0.5], [36, 0], [44, 44], "Eco"),
            mc.ui_node("Text", [0, 0], [1, 1], [24, 0], [-60, 0], [mc.advanced_text(36)])]),
        mc.centred("VideoButton", -85, [180, 72], [mc.frame_image("Button"), mc.frame_button()], [
            mc.icon("Icon", [0, 0.5], [40, 0], [44, 44], "Video"),
            mc.ui_node("Label", [0, 0], [1, 1], [30, 0], [-60, 0],
                       [mc.plain_text(30, "x2", True)])]),
        mc.dialog_button("CollectButton", 0, -180, "FIREFLIES_REWARD_COLLECT", 300)])
    fields = {"blocker": ref("Blocker"), "closeButton": ref("Panel/CollectButton"),
              "doubleRewardButton": ref("Panel/VideoButton"),
              "progressText": ref("Panel/Progress/Text"), "amountText": ref("Panel/Amount/Text"),
              "closeButtonSfx": "COLLECT_SOCKET"}
    root = mc.stretched(DIALOG, [{"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
                                 {"class": "Orlin.GameLogic.FirefliesRewardDialogue",
                                  "fields": fields}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)
    return {"nodes": [root]}


def write_all(mc):
    mc.write("Resources/%s.controller.json" % DISPLAY_CONTROLLER, display_controller())
    mc.write("archetypes/UI/Dialogs/%s.json" % DIALOG, reward_dialog(mc))


def nodes():
    return [{"archetype": "UI/Dialogs/" + DIALOG}]
