"""Screens of the presentation framework as archetypes: the full-screen input blocker and a
sample pair of menus under a menu manager, each menu faded in and out and titled by a
self-localising label. make_content.py writes them and adds their texts to the localizer."""

# Texts of the sample menus: key -> (German, English, French, Italian).
SAMPLE_MENU_TEXTS = {
    "SampleMenuFirst": ("Erstes Menü", "First menu", "Premier menu", "Primo menù"),
    "SampleMenuSecond": ("Zweites Menü", "Second menu", "Deuxième menu", "Secondo menù"),
}

FULL_SCREEN = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
               "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}

# The menu fades take real time, so a paused game still switches screens.
FADE_SECONDS = 0.3


def input_blocker():
    """A clear full-screen image that takes every touch while its node is on."""
    return {"nodes": [{
        "name": "InputBlocker", "active": False, "rectTransform": FULL_SCREEN,
        "components": [{"class": "Engine.UI.Image",
                        "fields": {"color": [0, 0, 0, 0], "raycastTarget": True}}]}]}


def sample_menu(name, key, color):
    return {
        "name": name, "rectTransform": FULL_SCREEN,
        "components": [
            {"class": "Engine.CanvasGroup"},
            {"class": "Quarn.CanvasGroupAlphaTransition",
             "fields": {"time": FADE_SECONDS, "alpha": 0.0}},
            {"class": "Quarn.Menu"},
        ],
        "children": [
            {"name": "Background", "rectTransform": FULL_SCREEN,
             "components": [{"class": "Engine.UI.Image", "fields": {"color": color}}]},
            {"name": "Title",
             "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                               "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
                               "sizeDelta": [600, 80]},
             "components": [
                 {"class": "Quarn.AdvancedText",
                  "fields": {"m_Text": key, "m_FontSize": 40, "raycastTarget": False}},
                 {"class": "Quarn.LocalizeLabel"}]},
        ]}


def sample_menus():
    """A menu manager with two menus; the first is the start menu."""
    menus = [sample_menu("FirstMenu", "SampleMenuFirst", [0.16, 0.33, 0.2, 1]),
             sample_menu("SecondMenu", "SampleMenuSecond", [0.2, 0.24, 0.4, 1])]
    blocker = input_blocker()["nodes"][0]
    return {"nodes": [{
        "name": "SampleMenus", "rectTransform": FULL_SCREEN,
        "components": [{"class": "Quarn.MenuManager", "fields": {
            "startMenu": "FirstMenu",
            "inputBlocker": {"$ref": "SampleMenus/InputBlocker"},
            "uiCanvasTransform": {"$ref": "SampleMenus"},
            "uiVfxCanvasTransform": {"$ref": "SampleMenus/Effects"}}}],
        "children": menus + [
            {"name": "Effects", "rectTransform": FULL_SCREEN},
            blocker]}]}


def ui_archetypes():
    """(path below content/, document) of every framework archetype."""
    return [("archetypes/UI/InputBlocker.json", input_blocker()),
            ("archetypes/UI/SampleMenus.json", sample_menus())]
