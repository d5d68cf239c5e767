"""The settings screens of the game scene: the settings menu the HUD's settings button opens (three
switches, the privacy-policy, support and social-network buttons, the version and player id), the
options dialog no screen opens; and the HUD's feedback clips: the floating eco-point number's
rise-and-shrink, the water bar's drop and its full and empty states.
make_content.py calls these with itself as `mc` (its layout helpers and texts)."""

# Texts of these screens: key -> (de, en, fr, it).
TEXTS = {
    "SETTINGS_TITLE": ("Einstellungen", "Settings", "Paramètres", "Impostazioni"),
    "SETTINGS_MUSIC": ("Musik", "Music", "Musique", "Musica"),
    "SETTINGS_SFX": ("Geräusche", "Sounds", "Sons", "Suoni"),
    "SETTINGS_NOTIFICATIONS": ("Mitteilungen", "Notifications", "Notifications", "Notifiche"),
    "SETTINGS_ON": ("An", "On", "Oui", "Sì"),
    "SETTINGS_OFF": ("Aus", "Off", "Non", "No"),
    "SETTINGS_PRIVACY": ("Datenschutz", "Privacy policy", "Confidentialité", "Privacy"),
    "SETTINGS_SUPPORT": ("Spieler-Chat", "Players' chat", "Chat des joueurs",
                         "Chat dei giocatori"),
    "SETTINGS_SOCIAL": ("Folge uns", "Follow us", "Suis-nous", "Seguici"),
    "OPTIONS_TITLE": ("Optionen", "Options", "Options", "Opzioni"),
    "OPTIONS_NUMBERS": ("Zahlen", "Numbers", "Nombres", "Numeri"),
    "OPTIONS_CHARITY": ("Spenden", "Charity", "Dons", "Beneficenza"),
    "OPTIONS_CREDITS": ("Mitwirkende", "Credits", "Crédits", "Riconoscimenti"),
    "OPTIONS_RESET": ("Zurücksetzen", "Reset", "Réinitialiser", "Reimposta"),
}

MENU = "SettingsMenu"
DIALOG = "OptionsDialog"
SIGNIFIER_CLIP = "Animators/Signifier"
# The switch's track while on and while off.
SWITCH_ON, SWITCH_OFF = [0.36, 0.62, 0.30, 1], [0.42, 0.44, 0.43, 1]
# The configuration of the menu's outside addresses (placeholders of the sample game).
SUPPORT_URL = "https://example.org/orlin/chat"
SOCIAL_URL = "https://example.org/orlin/social"
SOCIAL_APP_URL = "orlin-social://page/orlin"
SOCIAL_APP_PACKAGE = "org.example.social"


def add_texts(mc):
    for key, values in TEXTS.items():
        mc.text(key, values)


def _localized(mc, name, anchor_min, anchor_max, position, size, font_size, key, bold=False):
    return mc.ui_node(name, anchor_min, anchor_max, position, size,
                      mc.localized(font_size, key, bold))


def _switch(mc, path):
    """A switch at `path`: its button flips it, "On" shows while on and "Off" while off."""
    ref = lambda child: {"$ref": path + "/" + child}
    state = lambda name, colour, key, active: mc.stretched(name, [
        mc.image(colour)], [mc.stretched("Label", mc.localized(22, key, bold=True))],
        active=active)
    return mc.ui_node("Switch", [1, 0.5], [1, 0.5], [-75, 0], [110, 52], [
        mc.frame_image("Button"), mc.frame_button(),
        {"class": "Orlin.UI.SwitchingToggle", "fields": {
            "toggleButton": {"$ref": path}, "enabledObjectWhileOn": ref("On"),
            "enabledObjectWhileOff": ref("Off"), "toggleSfx": "TOGGLE"}}], [
        state("On", SWITCH_ON, "SETTINGS_ON", True),
        state("Off", SWITCH_OFF, "SETTINGS_OFF", False)])


def _row(mc, base, name, y, key):
    return mc.top(name, 0, y, [460, 76], [mc.frame_image("RowInactive")], [
        _localized(mc, "Label", [0, 0.5], [0, 0.5], [130, 0], [220, 40], 26, key, True),
        _switch(mc, base + name + "/Switch")])


def _button(mc, name, y, key):
    return mc.top(name, 0, y, [320, 64], [mc.frame_image("Button"), mc.frame_button()], [
        mc.stretched("Label", mc.localized(24, key, bold=True))])


def settings_menu(mc):
    """The settings menu below the HUD's top bar."""
    base = mc.MENUS_PATH + MENU + "/"
    ref = lambda child: {"$ref": base + child}
    line = lambda name, y: mc.top(name, 0, y, [460, 32], [mc.plain_text(20)])
    return mc.ui_node(MENU, [0, 0], [1, 1], [0, -90], [0, -180], [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.SettingsMenu", "fields": {
            "tutorialStep": mc.tutorial_content.step_ref("ThankYou"),
            "musicToggle": ref("Music/Switch"), "sfxToggle": ref("Sfx/Switch"),
            "notificationsToggle": ref("Notifications/Switch"),
            "policyButton": ref("PolicyButton"), "supportButton": ref("SupportButton"),
            "socialNetworkButton": ref("SocialButton"),
            "versionText": ref("Version"), "playerIdText": ref("PlayerId"),
            "privacyPolicyLocaKey": "PRIVACY_POLICY_URL", "supportUrl": SUPPORT_URL,
            "socialNetworkUrl": SOCIAL_URL, "socialNetworkAppUrl": SOCIAL_APP_URL,
            "socialNetworkAppPackage": SOCIAL_APP_PACKAGE}}], [
        mc.stretched("Background", [mc.backdrop()]),
        _localized(mc, "Title", [0.5, 1], [0.5, 1], [0, -45], [460, 50], 34, "SETTINGS_TITLE",
                   True),
        _row(mc, base, "Music", 120, "SETTINGS_MUSIC"),
        _row(mc, base, "Sfx", 210, "SETTINGS_SFX"),
        _row(mc, base, "Notifications", 300, "SETTINGS_NOTIFICATIONS"),
        _button(mc, "PolicyButton", 400, "SETTINGS_PRIVACY"),
        _button(mc, "SupportButton", 480, "SETTINGS_SUPPORT"),
        _button(mc, "SocialButton", 560, "SETTINGS_SOCIAL"),
        line("Version", 630), line("PlayerId", 665)], active=False)


def _options_toggle(mc, name, y, key):
    return mc.centred(name, y, [380, 56], [], [
        _localized(mc, "Label", [0, 0.5], [0, 0.5], [110, 0], [200, 40], 24, key),
        mc.ui_node("Toggle", [1, 0.5], [1, 0.5], [-40, 0], [48, 48], [
            mc.frame_image("Button"),
            {"class": "Orlin.UI.ToggleButton", "fields": {
                "toggleImage": {"$ref": mc.MENUS_PATH + DIALOG + "/Panel/%s/Toggle/Icon" % name},
                "isOnSprite": mc.ICONS + "Check", "isOffSprite": mc.ICONS + "Close"}}], [
            mc.centred("Icon", 0, [32, 32], [mc.sprite(mc.ICONS + "Check", raycast=False,
                                                       m_PreserveAspect=True)])])])


def options_dialog(mc):
    """The options dialog: music, sound and numbers toggles, four buttons and the version."""
    ref = lambda child: {"$ref": mc.MENUS_PATH + DIALOG + "/" + child}
    small = lambda name, x, y, key: mc.dialog_button(name, x, y, key, 190)
    panel = mc.centred("Panel", 0, [460, 560], [mc.frame_image("Panel")], [
        mc.label("Title", 230, [420, 60], 34, "OPTIONS_TITLE", bold=True),
        _options_toggle(mc, "Music", 160, "SETTINGS_MUSIC"),
        _options_toggle(mc, "Sound", 100, "SETTINGS_SFX"),
        _options_toggle(mc, "Numbers", 40, "OPTIONS_NUMBERS"),
        small("DataPolicyButton", -100, -40, "SETTINGS_PRIVACY"),
        small("CharityButton", 100, -40, "OPTIONS_CHARITY"),
        small("CreditsButton", -100, -115, "OPTIONS_CREDITS"),
        small("ResetAppButton", 100, -115, "OPTIONS_RESET"),
        mc.centred("Version", -180, [420, 30], [mc.advanced_text(18)]),
        mc.dialog_button("CloseButton", 0, -240, "DIALOGUE_CLOSE_BUTTON")])
    return mc.stretched(DIALOG, [
        {"class": "Engine.CanvasGroup"}, mc.fade(mc.DIALOG_FADE_SECONDS),
        {"class": "Orlin.UI.OptionsDialog", "fields": {
            "blocker": ref("Blocker"), "closeButton": ref("Panel/CloseButton"),
            "musicToggle": ref("Panel/Music/Toggle"), "soundToggle": ref("Panel/Sound/Toggle"),
            "numbersToggle": ref("Panel/Numbers/Toggle"),
            "dataPolicyButton": ref("Panel/DataPolicyButton"),
            "charityButton": ref("Panel/CharityButton"),
            "creditsButton": ref("Panel/CreditsButton"),
            "resetAppButton": ref("Panel/ResetAppButton"), "versionText": ref("Panel/Version")}}], [
        mc.stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": mc.BLOCKER, "raycastTarget": True}}]), panel], active=False)


def signifier_clip():
    """The floating number's clip: the text rises 90 points over 1.2 s, swells a little at the
    start and shrinks away at the end (the container gives the copy back when it has played)."""
    rise = {"path": "Text", "property": "localPosition.y",
            "keys": [[0, 0, 0, 0], [1.2, 90, 0, 0]]}
    scale = lambda axis: {"path": "Text", "property": "localScale." + axis, "keys": [
        [0, 0.6, 0, 0], [0.15, 1.15, 0, 0], [0.3, 1, 0, 0], [0.9, 1, 0, 0], [1.2, 0, 0, 0]]}
    return {"name": "Signifier", "loop": False, "length": 1.2,
            "curves": [rise, scale("x"), scale("y")]}


WATER_DROP_CLIP = "Animators/WaterDrop"
WATER_BAR_CONTROLLER = "Animators/WaterBar"


def water_drop_clip():
    """The water bar's drop when water is added: it swells and settles in 0.35 s."""
    scale = lambda axis: {"path": "", "property": "localScale." + axis, "keys": [
        [0, 1, 0, 0], [0.12, 1.45, 0, 0], [0.35, 1, 0, 0]]}
    return {"name": "WaterDrop", "loop": False, "length": 0.35,
            "curves": [scale("x"), scale("y")]}


def water_bar_controller():
    """The water bar's states: still; "isFull" (at the perfect level) beats the bar gently;
    "isEmpty" pulses the drop to ask for water."""
    beat = lambda path, low, high: [
        {"path": path, "property": "localScale." + axis, "keys": [
            [0, 1, 0, 0], [0.4, high, 0, 0], [0.8, 1, 0, 0], [1.2, low, 0, 0], [1.6, 1, 0, 0]]}
        for axis in ("x", "y")]
    to = lambda state, parameter, mode: {"to": state, "duration": 0.1, "conditions": [
        {"parameter": parameter, "mode": mode}]}
    return {
        "parameters": [{"name": "isFull", "type": "Bool"}, {"name": "isEmpty", "type": "Bool"}],
        "clips": [
            # Still holds every property the other states move at rest.
            {"name": "still", "loop": True, "length": 1, "curves": [
                {"path": path, "property": "localScale." + axis, "keys": [[0, 1, 0, 0]]}
                for path, axis in (("", "y"), ("Drop", "x"), ("Drop", "y"))]},
            {"name": "full", "loop": True, "length": 1.6, "curves": [
                {"path": "", "property": "localScale.y", "keys": [
                    [0, 1, 0, 0], [0.8, 1.12, 0, 0], [1.6, 1, 0, 0]]}]},
            {"name": "empty", "loop": True, "length": 1.6, "curves": beat("Drop", 0.85, 1.3)}],
        "layers": [{"name": "Base", "weight": 1, "defaultState": "still", "states": [
            {"name": "still", "clip": "still", "transitions": [
                to("full", "isFull", "If"), to("empty", "isEmpty", "If")]},
            {"name": "full", "clip": "full", "transitions": [to("still", "isFull", "IfNot")]},
            {"name": "empty", "clip": "empty", "transitions": [to("still", "isEmpty", "IfNot")]}]}]}
