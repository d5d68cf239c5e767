"""The tutorial as content: the step assets (Resources/Tutorial/<Name>.asset.json) with their
texts, the tutorial's nodes over the menus (the advisor panel with its next button, the cut-out,
one node per step component), the onboarding's two fingers and the world notifiers' edge
arrows, and the step fields of the screens that activate them. make_content.py calls these with
itself as `mc` (its layout helpers and texts)."""

ROOT = "Canvas/SafeArea/Tutorial/"
STEPS_PATH = ROOT + "Steps/"
RESOURCE = "Tutorial/"

# (step name, kind, headline (de, en, fr, it), pages, cut-out or None). A cut-out is (anchor,
# position, size) on the canvas of 540 x 960.
STEPS = [
    ("Intro", "IntroStep",
     ("Willkommen!", "Welcome!", "Bienvenue !", "Benvenuto!"), [
         ("Hier wächst dein Baum.", "This is where your tree grows.",
          "C'est ici que pousse ton arbre.", "Qui cresce il tuo albero."),
         ("Gieß ihn, damit er Ökopunkte macht.", "Water it and it makes eco points.",
          "Arrose-le et il produit des points éco.", "Innaffialo e produrrà punti eco."),
         ("Mit Ökopunkten wächst er weiter.", "Eco points make it grow further.",
          "Les points éco le font grandir.", "I punti eco lo fanno crescere."),
     ], None),
    ("Watering", "WateringBarStep",
     ("Wasser", "Water", "L'eau", "L'acqua"), [
         ("Die Leiste zeigt, wie viel Wasser dein Baum hat.",
          "The bar shows how much water your tree has.",
          "La barre montre l'eau de ton arbre.", "La barra mostra l'acqua del tuo albero."),
         ("Tipp auf den Baum, bevor sie leer ist.", "Tap the tree before it runs dry.",
          "Touche l'arbre avant qu'elle soit vide.", "Tocca l'albero prima che sia vuota."),
     ], ([0.5, 1], [0, -150], [380, 48])),
    ("TreeUpgrade", "IntroToTreeUpgradeStep",
     ("Der nächste Level", "The next level", "Le niveau suivant", "Il prossimo livello"), [
         ("Du hast genug Ökopunkte: tipp unten auf den Baum-Knopf.",
          "You have enough eco points: tap the tree button below.",
          "Tu as assez de points éco : touche le bouton de l'arbre.",
          "Hai abbastanza punti eco: tocca il pulsante dell'albero."),
     ], ([0.5, 0], [0, 60], [130, 110])),
    ("TreeUpgradeMenu", "IntroToTreeUpgradeMenuStep",
     ("Dein Baum wächst", "Your tree grows", "Ton arbre grandit", "Il tuo albero cresce"), [
         ("Jeder Level bringt mehr Ökopunkte.", "Every level brings more eco points.",
          "Chaque niveau rapporte plus.", "Ogni livello porta più punti eco."),
         ("Manche Level öffnen einen Platz für ein Habitat.",
          "Some levels open a place for a habitat.",
          "Certains niveaux ouvrent une place pour un habitat.",
          "Alcuni livelli aprono un posto per un habitat."),
     ], None),
    ("FirstItem", "HabitatsStep",
     ("Dein erstes Habitat", "Your first habitat", "Ton premier habitat", "Il tuo primo habitat"), [
         ("Habitate locken Tiere an, die Ökopunkte sammeln.",
          "Habitats draw animals that gather eco points.",
          "Les habitats attirent des animaux.", "Gli habitat attirano animali."),
         ("Dreh die Ansicht, um es zu finden.", "Turn the view to find it.",
          "Tourne la vue pour le trouver.", "Ruota la vista per trovarlo."),
     ], None),
    ("CollectingEcoPoints", "CollectingEcoPointsFromHabitatsStep",
     ("Ernten", "Harvest", "Récolter", "Raccogliere"), [
         ("Tipp auf ein volles Habitat, um seine Ökopunkte zu ernten.",
          "Tap a full habitat to harvest its eco points.",
          "Touche un habitat plein pour récolter.", "Tocca un habitat pieno per raccogliere."),
     ], None),
    ("OfflineBonus", "IntroToOfflineBonusStep",
     ("Während du weg warst", "While you were away", "Pendant ton absence", "Mentre eri via"), [
         ("Dein Baum arbeitet auch ohne dich.", "Your tree works without you too.",
          "Ton arbre travaille sans toi.", "Il tuo albero lavora anche senza di te."),
     ], None),
    ("Tasks", "TasksStep",
     ("Aufgaben", "Tasks", "Tâches", "Compiti"), [
         ("Jeden Tag und jede Woche warten neue Aufgaben mit Eicheln als Lohn.",
          "New tasks come every day and week, paid in golden acorns.",
          "De nouvelles tâches chaque jour et chaque semaine, payées en glands.",
          "Nuovi compiti ogni giorno e ogni settimana, pagati in ghiande."),
     ], None),
    ("Achievements", "MissionsStep",
     ("Erfolge", "Achievements", "Succès", "Traguardi"), [
         ("Jeder Erfolg hat Stufen: hol dir für jede deine Eicheln.",
          "Every achievement has levels: claim your acorns for each.",
          "Chaque succès a des niveaux : réclame tes glands pour chacun.",
          "Ogni traguardo ha livelli: riscuoti le ghiande per ognuno."),
     ], None),
    ("GlobalBoosters", "GlobalBoostersStep",
     ("Booster", "Boosters", "Boosters", "Booster"), [
         ("Booster steigern eine Weile alles, was dein Baum erzeugt.",
          "Boosters raise what your tree makes for a while.",
          "Les boosters augmentent un temps la production.",
          "I booster aumentano per un po' la produzione."),
     ], None),
    ("Boosters", "BoostersStep",
     ("Stärker", "Stronger", "Plus forts", "Più forti"), [
         ("Verbessere Booster mit Ökopunkten, damit sie mehr bringen.",
          "Upgrade boosters with eco points to make them stronger.",
          "Améliore les boosters avec des points éco.",
          "Migliora i booster con punti eco."),
     ], None),
    ("Sale", "SaleStep",
     ("Angebote", "Offers", "Offres", "Offerte"), [
         ("Jeden Tag gibt es neue Angebote für Tiere und Futter.",
          "New offers for animals and treats come every day.",
          "De nouvelles offres chaque jour.", "Nuove offerte ogni giorno."),
     ], None),
    ("Habitat", "HabitatStep",
     ("Dein Habitat", "Your habitat", "Ton habitat", "Il tuo habitat"), [
         ("Hier siehst du, wie viele Ökopunkte es fasst und wer es besucht.",
          "Here you see how many eco points it holds and who visits it.",
          "Ici tu vois sa capacité et ses visiteurs.", "Qui vedi capacità e visitatori."),
     ], None),
    ("SwapHabitats", "SwapHabitatsStep",
     ("Tauschen", "Swap", "Échanger", "Scambiare"), [
         ("Tausch ein Habitat gegen ein anderes, um neue Tiere anzulocken.",
          "Swap a habitat for another to draw new animals.",
          "Échange un habitat pour attirer d'autres animaux.",
          "Scambia un habitat per attirare altri animali."),
     ], None),
    ("HowToPlaceHabitats", "HowToPlaceHabitatsStep",
     ("Platzieren", "Placing", "Placer", "Posizionare"), [
         ("Im Detail eines Habitats setzt du es in einen freien Platz.",
          "A habitat's details place it in a free spot.",
          "Les détails d'un habitat le placent sur une place libre.",
          "I dettagli di un habitat lo mettono in un posto libero."),
     ], None),
    # The collection screens: the galleries' pages, the animal close-up, the item close-up's
    # consumables.
    ("AnimalsGallery", "AnimalsGalleryStep",
     ("Galerie", "Gallery", "Galerie", "Galleria"), [
         ("Hier sammelst du jedes Tier, das deinen Baum besucht hat.",
          "Every animal that visited your tree is collected here.",
          "Chaque animal venu à ton arbre est ici.", "Ogni animale venuto al tuo albero è qui."),
     ], None),
    ("HabitatsGallery", "HabitatsStep",
     ("Deine Habitate", "Your habitats", "Tes habitats", "I tuoi habitat"), [
         ("Hier siehst du jedes Habitat, auch die, die noch warten.",
          "Every habitat is here, also those still waiting for you.",
          "Chaque habitat est ici, même ceux qui t'attendent.",
          "Ogni habitat è qui, anche quelli che ti aspettano."),
     ], None),
    # Over the animal panel's upgrade button and its polaroid, and the item panel's consumable.
    ("AnimalLevelUp", "AnimalLevelUpStep",
     ("Tiere verbessern", "Better animals", "Meilleurs animaux", "Animali migliori"), [
         ("Ein verbessertes Tier bringt bei jedem Besuch mehr Ökopunkte.",
          "An upgraded animal brings more eco points every visit.",
          "Un animal amélioré rapporte plus à chaque visite.",
          "Un animale migliorato porta di più a ogni visita."),
     ], ([0.5, 0], [0, 112], [190, 96])),
    ("AnimalTap", "AnimalTabStep",
     ("Ein Foto", "A photo", "Une photo", "Una foto"), [
         ("Mach ein Foto von deinem Besucher, damit er in deine Galerie kommt.",
          "Take a photo of your visitor to add it to your gallery.",
          "Prends ton visiteur en photo pour ta galerie.",
          "Fotografa il tuo visitatore per la tua galleria."),
     ], ([0, 0.5], [90, -105], [160, 190])),
    ("Consumables", "ConsumablesStep",
     ("Leckerbissen", "Treats", "Friandises", "Bocconcini"), [
         ("Leckerbissen locken eine Weile mehr Tiere an ein Habitat.",
          "Treats draw more animals to a habitat for a while.",
          "Les friandises attirent plus d'animaux un moment.",
          "I bocconcini attirano più animali per un po'."),
     ], ([0.5, 0.5], [0, -292], [500, 84])),
    ("Mole", "MoleStep",
     ("Der Maulwurf", "The mole", "La taupe", "La talpa"), [
         ("Ab und zu bringt der Maulwurf etwas mit. Tipp ihn an!",
          "Now and then the mole brings something. Tap it!",
          "De temps en temps la taupe apporte quelque chose. Touche-la !",
          "Ogni tanto la talpa porta qualcosa. Toccala!"),
     ], None),
    ("ZenMode", "ZenModeStep",
     ("Zen", "Zen", "Zen", "Zen"), [
         ("Der Lotus blendet alles aus: nur du und dein Baum.",
          "The lotus hides everything: just you and your tree.",
          "Le lotus cache tout : toi et ton arbre.", "Il loto nasconde tutto: tu e il tuo albero."),
     ], ([1, 1], [-40, -40], [72, 72])),
    ("DailyLogin", "DailyLoginBonusStep",
     ("Jeden Tag", "Every day", "Chaque jour", "Ogni giorno"), [
         ("Komm jeden Tag wieder und hol dir deine Belohnung im Kalender.",
          "Come back every day for your reward in the calendar.",
          "Reviens chaque jour pour ta récompense.", "Torna ogni giorno per la tua ricompensa."),
     ], None),
    ("FreeRewards", "FreeRewardsStep",
     ("Geschenke", "Gifts", "Cadeaux", "Regali"), [
         ("Im Laden wartet jeden Tag ein Geschenk.", "A gift waits in the shop every day.",
          "Un cadeau t'attend chaque jour.", "Un regalo ti aspetta ogni giorno."),
     ], None),
    ("Fireflies", "FirefliesStep",
     ("Glühwürmchen", "Fireflies", "Lucioles", "Lucciole"), [
         ("Sammle Glühwürmchen für einen Bonus.", "Collect fireflies for a bonus.",
          "Attrape des lucioles pour un bonus.", "Raccogli lucciole per un bonus."),
     ], None),
    # The tree's milestones, tried after each level-up: each shows at its level.
    ("FunAndBusiness", "FunAndBusinessStep",
     ("Spiel und Ernst", "Fun and business", "Jeu et sérieux", "Gioco e impegno"), [
         ("Dein Baum ist groß geworden: Besucher und Booster zusammen bringen am meisten.",
          "Your tree has grown tall: visitors and boosters together bring the most.",
          "Ton arbre a bien grandi : visiteurs et boosters ensemble rapportent le plus.",
          "Il tuo albero è cresciuto: visitatori e booster insieme rendono di più."),
     ], None),
    ("VisitPoints", "VisitPointsStep",
     ("Besuchspunkte", "Visit points", "Points de visite", "Punti visita"), [
         ("Jeder Besuch eines Tiers füllt den Speicher seines Habitats.",
          "Every animal's visit fills its habitat's store.",
          "Chaque visite remplit la réserve de l'habitat.",
          "Ogni visita riempie la riserva dell'habitat."),
     ], None),
    ("ThankYou", "ThankYouStep",
     ("Danke!", "Thank you!", "Merci !", "Grazie!"), [
         ("Schön, dass du deinen Baum pflegst. Hier stellst du Töne und Nachrichten ein.",
          "Thank you for growing your tree. Sounds and notifications are set here.",
          "Merci de faire pousser ton arbre. Ici tu règles sons et notifications.",
          "Grazie di far crescere il tuo albero. Qui imposti suoni e notifiche."),
     ], None),
] + [
    ("Praise%d" % n, "Praise%dStep" % n,
     ("Level %d!" % level, "Level %d!" % level, "Niveau %d !" % level, "Livello %d!" % level), [
         ("Was für ein Baum! Weiter so.", "What a tree! Keep it up.",
          "Quel arbre ! Continue ainsi.", "Che albero! Continua così."),
     ], None) for n, level in ((1, 30), (2, 35), (3, 40), (4, 45), (5, 50))]

# Steps whose component sits in a screen's own archetype rather than under the tutorial's node.
IN_ARCHETYPES = {"OfflineBonus"}
# The steps the tree-upgrade menu activates after a level-up.
TREE_UPGRADE_STEPS = ["CollectingEcoPoints", "FunAndBusiness", "VisitPoints", "Praise1", "Praise2",
                      "Praise3", "Praise4", "Praise5"]

def headline_key(name):
    return "TUTORIAL_%s_HEADLINE" % name.upper()


def page_key(name, page):
    return "TUTORIAL_%s_PAGE_%d" % (name.upper(), page)


def add_texts(mc):
    for name, _, headline, pages, _ in STEPS:
        mc.text(headline_key(name), headline)
        for i, values in enumerate(pages, 1):
            mc.text(page_key(name, i), values)


def step_assets():
    """(path below content/, document) of every step asset."""
    out = []
    for name, _, _, pages, _ in STEPS:
        out.append(("Resources/%s%s.asset.json" % (RESOURCE, name), {
            "class": "Orlin.Tutorial.TutorialStep", "fields": {
                "stepName": name, "headlineLocakey": headline_key(name),
                "locaKeys": [page_key(name, i) for i in range(1, len(pages) + 1)]}}))
    return out


def step_ref(name):
    kind = next(k for n, k, _, _, _ in STEPS if n == name)
    return {"$ref": STEPS_PATH + name, "component": kind}


def step_node(name):
    """The node of a step's component, for a screen that holds its own."""
    return next(_step_node(n, k, c) for n, k, _, _, c in STEPS if n == name)


def _step_node(name, kind, cutout):
    fields = {"tutorialStep": RESOURCE + name}
    if cutout:
        anchor, position, size = cutout
        fields.update({"cutoutActive": True, "minAnchor": anchor, "maxAnchor": anchor,
                       "cutoutPosition": position + [0], "cutoutDimension": size})
    return {"name": name, "components": [{"class": "Orlin.Tutorial." + kind, "fields": fields}]}


# Dark ink on the parchment of the advisor panel.
INK = [0.24, 0.17, 0.09, 1]


def _ink(text, **fields):
    text["fields"].update(color=INK, **fields)
    return text


def nodes(mc):
    """The tutorial's node over the menus, the onboarding's and the world notifiers'."""
    advisor = ROOT + "Advisor/"
    panel = advisor + "Panel/"
    # The advisor covers the screen without taking taps; its panel sits above the bottom bar and
    # the cut-out, placed by each step over what it explains, shows and hides with it.
    cutout = mc.ui_node("Cutout", [0.5, 0.5], [0.5, 0.5], [0, 0], [100, 100], [
        # A light glow: what it highlights shows through.
        mc.sprite(mc.FRAMES + "RowNext", sliced=True, raycast=False, color=[1, 0.9, 0.4, 0.4])],
        active=False)
    box = mc.ui_node("Panel", [0.5, 0], [0.5, 0], [0, 330], [500, 250], [
        mc.frame_image("Parchment", raycast=False)], [
        mc.centred("Header", 90, [460, 44], [_ink(mc.advanced_text(26), m_Font=mc.BOLD)]),
        mc.centred("Text", 10, [460, 110], [_ink(mc.advanced_text(20))]),
        mc.ui_node("NextButton", [0.5, 0.5], [0.5, 0.5], [150, -90], [150, 56], [
            mc.frame_image("Button"), mc.frame_button()], [
            mc.centred("Label", 0, [150, 56], [mc.advanced_text(22)])])])
    view = mc.stretched("Advisor", [{"class": "Orlin.Tutorial.TutorialAdvisor", "fields": {
        "nextButton": {"$ref": panel + "NextButton"},
        "buttonText": {"$ref": panel + "NextButton/Label"},
        "header": {"$ref": panel + "Header"}, "text": {"$ref": panel + "Text"}}}],
        [cutout, box], active=False)
    steps = {"name": "Steps", "children": [
        _step_node(n, k, c) for n, k, _, _, c in STEPS if n not in IN_ARCHETYPES]}
    tutorial = mc.stretched("Tutorial", [{"class": "Orlin.Tutorial.TutorialManager", "fields": {
        "tutorialAdvisor": {"$ref": advisor[:-1]},
        "cutoutTransform": {"$ref": advisor + "Cutout"}, "timerInterval": 2}}], [view, steps])
    # The fingers: a drop over the tree to tap, an arrow along the ground to swipe.
    onboarding = mc.stretched("OnBoarding", [{"class": "Orlin.Tutorial.OnBoardingManager",
                                              "fields": {
        "fingerTap": {"$ref": "Canvas/SafeArea/OnBoarding/FingerTap"},
        "fingerSwipe": {"$ref": "Canvas/SafeArea/OnBoarding/FingerSwipe"},
        "zenModeTutorial": step_ref("ZenMode"), "firefliesTutorial": step_ref("Fireflies"),
        "moleTutorial": step_ref("Mole"), "dailyLoginTutorial": step_ref("DailyLogin"),
        "freeRewardsTutorial": step_ref("FreeRewards")}}], [
        mc.icon("FingerTap", [0.5, 0.5], [40, 40], [48, 48], "Water", active=False),
        mc.icon("FingerSwipe", [0.5, 0.5], [0, -180], [48, 48], "Back", active=False)])
    raycast_free = {"raycastTarget": False}

    def edge(name, anchor, x):
        path = "Canvas/SafeArea/WorldNotifiers/" + name
        return mc.ui_node(name, anchor, anchor, [x, 0], [64, 64], [
            mc.frame_image("Counter", raycast=False),
            {"class": "Orlin.UI.UIWorldNotifierController", "fields": {
                "SocketImage": mc.ICONS + "Plus", "MoleImage": mc.ICONS + "Star",
                "WorldNotifierImage": {"$ref": path + "/Icon"}}}], [
            mc.ui_node("Icon", [0.5, 0.5], [0.5, 0.5], [0, 0], [40, 40], [
                dict(mc.sprite(mc.ICONS + "Plus", **raycast_free), enabled=True)])], active=False)
    notifiers = mc.stretched("WorldNotifiers", [{"class": "Orlin.Tutorial.WorldNotifierDisplay",
                                                 "fields": {
        "tutorialStep": step_ref("FirstItem"),
        "LeftWorldNotifier": {"$ref": "Canvas/SafeArea/WorldNotifiers/Left"},
        "RightWorldNotifier": {"$ref": "Canvas/SafeArea/WorldNotifiers/Right"},
        "renderingCamera": {"$ref": "WorldCamera"}}}], [
        edge("Left", [0, 0.5], 44), edge("Right", [1, 0.5], -44)])
    return [notifiers, onboarding, tutorial]
