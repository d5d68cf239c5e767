#!/usr/bin/env python3
"""Writes the sample game's content under content/ from the design tables below.

The JSON files it writes are committed; edit the tables here and run the script again
(python3 scripts/make_content.py), then run content_tests, which checks the cross-references.
Placeholder art is written by scripts/make_placeholder_art.py from the same tables.
"""
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_content  # noqa: E402  (the framework screens, beside this script)
import authoring_sample  # noqa: E402  (the authoring sample, beside this script)
import collection_menus  # noqa: E402  (the collection screens, beside this script)
import firefly_content  # noqa: E402  (the fireflies' display and dialog, beside this script)
import gallery_menus  # noqa: E402  (the gallery, beside this script)
import mole_dialogs  # noqa: E402  (the mole's dialogs, beside this script)
import state_machine_demo  # noqa: E402  (the sample state machine, beside this script)
import daily_login  # noqa: E402  (the daily-login calendar, beside this script)
import settings_menus  # noqa: E402  (the settings screens, beside this script)
import shop_menus  # noqa: E402  (the shop screens, beside this script)
import tutorial_content  # noqa: E402  (the tutorial's steps and nodes, beside this script)

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
APP_VERSION = (0, 1, 0)
LANGS = ("DE", "EN", "FR", "IT")

# --------------------------------------------------------------------------------------------
# The tree: one row, ID 1, steps for the levels 0 (the seed) to 20.
TREE_ID = 1
TREE_NAME = "Oak"
TREE_TEXT = ("Eiche", "Oak", "Chêne", "Quercia")
# level: (PointsRequired, PointsPerSecond, UpgradeTimeCost seconds)
TREE_STEPS = [
    (0, 0, 0), (0, 1, 0), (60, 2, 0), (180, 4, 0), (500, 7, 60), (1200, 12, 180),
    (2600, 20, 300), (5000, 32, 600), (9000, 50, 900), (15000, 75, 1800), (25000, 110, 2700),
    (40000, 160, 3600), (65000, 230, 5400), (100000, 330, 7200), (160000, 470, 10800),
    (250000, 660, 14400), (400000, 920, 21600), (650000, 1300, 28800), (1000000, 1800, 43200),
    (1600000, 2500, 64800), (2500000, 3500, 86400),
]
MAX_TREE_LEVEL = len(TREE_STEPS) - 1

# Sockets: name -> (ID, opened at tree level, allowed groups [(RequiredTreeLevel, [sorts added
# at that level])], texts). A socket offers the sorts of its last group in force, so each written
# group repeats the sorts of the groups before it (socket_rows).
SOCKETS = [
    ("GroundFront", 1, 1, [(1, [200, 208]), (6, [210])],
     ("Boden vorn", "Front ground", "Sol avant", "Terreno davanti")),
    ("RootLeft", 2, 3, [(3, [100, 102])],
     ("Wurzel links", "Left root", "Racine gauche", "Radice sinistra")),
    ("Bark", 3, 5, [(5, [502])], ("Rinde", "Bark", "Écorce", "Corteccia")),
    ("GroundBack", 4, 7, [(7, [200, 208, 210]), (11, [211])],
     ("Boden hinten", "Back ground", "Sol arrière", "Terreno dietro")),
    ("StemHole", 5, 8, [(8, [500])],
     ("Stammloch", "Stem hole", "Trou du tronc", "Cavità del tronco")),
    ("RootRight", 6, 10, [(10, [100, 102]), (11, [211])],
     ("Wurzel rechts", "Right root", "Racine droite", "Radice destra")),
    ("Treetop", 7, 14, [(14, [600, 601])], ("Baumkrone", "Treetop", "Cime", "Chioma")),
]

# Animals: (Name, Species, Type, Rarity, Size, colour, eco points per tick at level 0,
#           upgrade price at level 0, visit seconds, singular texts, plural texts)
INSECT, RODENT, BIRD, HERBIVORE, CARNIVORE, OMNIVORE, REPTILE = range(7)
NORMAL, RARE, EPIC, LEGENDARY = range(4)
MICRO, SMALL, MEDIUM, LARGE, BIRDSIZE = range(5)
ANIMALS = [
    ("Butterfly_V1", 100, INSECT, NORMAL, MICRO, "#F6D55C", 0.5, 40, 20,
     ("Schmetterling", "Butterfly", "Papillon", "Farfalla"),
     ("Schmetterlinge", "Butterflies", "Papillons", "Farfalle")),
    ("Butterfly_V2", 101, INSECT, RARE, MICRO, "#F2E394", 1.2, 120, 20,
     ("Zitronenfalter", "Brimstone", "Citron", "Cedronella"),
     ("Zitronenfalter", "Brimstones", "Citrons", "Cedronelle")),
    ("Caterpillar_V1", 105, INSECT, NORMAL, MICRO, "#9BC53D", 0.4, 30, 25,
     ("Raupe", "Caterpillar", "Chenille", "Bruco"),
     ("Raupen", "Caterpillars", "Chenilles", "Bruchi")),
    ("Beetle_V1", 110, INSECT, NORMAL, MICRO, "#5B8E7D", 0.6, 50, 20,
     ("Käfer", "Beetle", "Scarabée", "Scarabeo"), ("Käfer", "Beetles", "Scarabées", "Scarabei")),
    ("Bee_V1", 120, INSECT, RARE, MICRO, "#F4A259", 1.5, 150, 15,
     ("Biene", "Bee", "Abeille", "Ape"), ("Bienen", "Bees", "Abeilles", "Api")),
    ("Snail_V1", 121, INSECT, NORMAL, MICRO, "#BC4B51", 0.5, 40, 40,
     ("Schnecke", "Snail", "Escargot", "Lumaca"),
     ("Schnecken", "Snails", "Escargots", "Lumache")),
    ("SmallBird_V1", 200, BIRD, NORMAL, BIRDSIZE, "#8CB369", 4.0, 800, 25,
     ("Spatz", "Sparrow", "Moineau", "Passero"),
     ("Spatzen", "Sparrows", "Moineaux", "Passeri")),
    ("Woodpecker_V1", 205, BIRD, RARE, BIRDSIZE, "#E63946", 12.0, 3000, 25,
     ("Specht", "Woodpecker", "Pic", "Picchio"), ("Spechte", "Woodpeckers", "Pics", "Picchi")),
    ("Owl_V1", 210, BIRD, EPIC, BIRDSIZE, "#A8DADC", 30.0, 9000, 30,
     ("Eule", "Owl", "Chouette", "Gufo"), ("Eulen", "Owls", "Chouettes", "Gufi")),
    ("Squirrel_V1", 305, RODENT, NORMAL, SMALL, "#D4A373", 1.5, 200, 25,
     ("Eichhörnchen", "Squirrel", "Écureuil", "Scoiattolo"),
     ("Eichhörnchen", "Squirrels", "Écureuils", "Scoiattoli")),
    ("Bunny_V1", 310, HERBIVORE, NORMAL, SMALL, "#E9EDC9", 1.2, 150, 30,
     ("Hase", "Bunny", "Lapin", "Coniglio"), ("Hasen", "Bunnies", "Lapins", "Conigli")),
    ("Deer_V1", 300, HERBIVORE, EPIC, LARGE, "#B08968", 10.0, 2500, 35,
     ("Hirsch", "Deer", "Cerf", "Cervo"), ("Hirsche", "Deer", "Cerfs", "Cervi")),
    ("Fox_V1", 400, CARNIVORE, RARE, MEDIUM, "#F77F00", 5.0, 1000, 30,
     ("Fuchs", "Fox", "Renard", "Volpe"), ("Füchse", "Foxes", "Renards", "Volpi")),
    ("Hedgehog_V1", 510, OMNIVORE, NORMAL, SMALL, "#7F5539", 3.0, 500, 30,
     ("Igel", "Hedgehog", "Hérisson", "Riccio"),
     ("Igel", "Hedgehogs", "Hérissons", "Ricci")),
    ("Bear_V1", 515, OMNIVORE, LEGENDARY, LARGE, "#6F4518", 60.0, 20000, 40,
     ("Bär", "Bear", "Ours", "Orso"), ("Bären", "Bears", "Ours", "Orsi")),
]
ANIMAL_LEVEL_FACTORS = (1.0, 1.5, 2.2, 3.2, 4.5)
ANIMAL_REQUIRED_VISITS = (3, 8, 15, 30, 0)
ANIMAL_PRICE_FACTORS = (1, 3, 8, 20, 0)

# Items: (Name, Sort, Type, colour, Costs, first tree level, capacity at level 1,
#         groups [(RequiredItemLevel, [(species, weight)])], consumables, texts)
ROOT, GROUND, BARK, STEMHOLE, TRUNK, TREETOP = range(6)
ITEMS = [
    ("Dandelion", 200, GROUND, "#FFD166", 20, 1, 40,
     [(1, [(100, 0.7), (105, 0.3)]), (3, [(100, 0.5), (101, 0.3), (120, 0.2)])], [1, 4],
     ("Löwenzahn", "Dandelion", "Pissenlit", "Tarassaco")),
    ("Rock", 208, GROUND, "#A5A58D", 40, 1, 60,
     [(1, [(110, 0.6), (121, 0.4)]), (3, [(110, 0.4), (121, 0.3), (510, 0.3)])], [1, 3, 4],
     ("Fels", "Rock", "Rocher", "Roccia")),
    ("Burrow", 100, ROOT, "#99582A", 150, 3, 200,
     [(1, [(310, 0.7), (305, 0.3)]), (3, [(310, 0.4), (305, 0.3), (400, 0.3)])], [3, 4],
     ("Bau", "Burrow", "Terrier", "Tana")),
    ("Moss", 102, ROOT, "#6A994E", 300, 3, 350,
     [(1, [(121, 0.5), (105, 0.5)]), (4, [(121, 0.4), (510, 0.4), (110, 0.2)])], [1, 4],
     ("Moos", "Moss", "Mousse", "Muschio")),
    ("Ivy", 502, BARK, "#386641", 1000, 5, 1200,
     [(1, [(101, 0.5), (110, 0.5)]), (3, [(200, 0.5), (101, 0.5)])], [1, 2, 4],
     ("Efeu", "Ivy", "Lierre", "Edera")),
    ("Mushroom", 210, GROUND, "#C1121F", 2500, 6, 3000,
     [(1, [(121, 0.5), (510, 0.5)]), (3, [(510, 0.5), (300, 0.5)])], [3, 4],
     ("Pilz", "Mushroom", "Champignon", "Fungo")),
    ("Knothole", 500, STEMHOLE, "#7F4F24", 5000, 8, 6000,
     [(1, [(305, 0.6), (205, 0.4)]), (3, [(205, 0.5), (210, 0.5)])], [2, 4],
     ("Astloch", "Knothole", "Trou de nœud", "Buco nel tronco")),
    ("HeapOfLeaves", 211, GROUND, "#DDA15E", 8000, 11, 10000,
     [(1, [(510, 0.6), (400, 0.4)]), (4, [(400, 0.5), (515, 0.5)])], [3, 4],
     ("Laubhaufen", "Heap of leaves", "Tas de feuilles", "Mucchio di foglie")),
    ("SturdyNest", 600, TREETOP, "#BC6C25", 30000, 14, 40000,
     [(1, [(200, 0.7), (205, 0.3)]), (3, [(200, 0.4), (210, 0.6)])], [2, 4],
     ("Festes Nest", "Sturdy nest", "Nid solide", "Nido robusto")),
    ("BeeHive", 601, TREETOP, "#E9C46A", 60000, 14, 80000,
     [(1, [(120, 1.0)]), (3, [(120, 0.6), (515, 0.4)])], [1, 4],
     ("Bienenstock", "Beehive", "Ruche", "Alveare")),
]
ITEM_MAX_LEVEL = 5

# Boosters: (ID, Type, [(Value, Time, Cooldown, Costs)] per level, names, effect texts).
# How each Value counts: the tree booster's is added to the tree's production factor (25: +25 %);
# the animal-production booster's is summed with the item's consumable and the mole's eco
# reward and the sum multiplies a visit's tick (125: x1.25 alone); the visit-tick booster's
# divides the tick interval (200: twice as fast); the instant booster pays Value % of the next
# tree level's price.
BOOSTERS = [
    (1, 1, [(25, 300, 3600, 100), (50, 600, 3600, 1500), (75, 900, 3600, 20000),
            (100, 1200, 3600, 250000), (150, 1800, 3600, 2000000)],
     ("Baumkraft", "Tree power", "Force de l'arbre", "Forza dell'albero"),
     ("Mehr Ökopunkte vom Baum", "More eco points from the tree",
      "Plus de points éco de l'arbre", "Più punti eco dall'albero")),
    (2, 2, [(125, 300, 3600, 150), (150, 600, 3600, 2000), (175, 900, 3600, 25000),
            (200, 1200, 3600, 300000), (250, 1800, 3600, 2500000)],
     ("Tierfleiß", "Animal zeal", "Zèle animal", "Zelo animale"),
     ("Tiere erzeugen mehr", "Animals produce more", "Les animaux produisent plus",
      "Gli animali producono di più")),
    (3, 3, [(150, 300, 3600, 200), (200, 600, 3600, 2500), (250, 900, 3600, 30000),
            (300, 1200, 3600, 350000), (400, 1800, 3600, 3000000)],
     ("Schnelle Besuche", "Quick visits", "Visites rapides", "Visite rapide"),
     ("Tiere arbeiten schneller", "Animals work faster", "Les animaux travaillent plus vite",
      "Gli animali lavorano più in fretta")),
    (4, 4, [(10, 0, 7200, 300), (15, 0, 7200, 3000), (20, 0, 7200, 40000),
            (25, 0, 7200, 450000), (30, 0, 7200, 4000000)],
     ("Öko-Schub", "Eco burst", "Élan éco", "Slancio eco"),
     ("Sofort Ökopunkte", "Eco points at once", "Des points éco tout de suite",
      "Punti eco subito")),
]

# Consumables: (ID, Time, BoostPercentage, TargetType, Targets, names, target texts, HC price).
# BoostPercentage is a factor in percent, summed with the running animal boosts (150: x1.5).
ANIMAL_TYPE_TARGET, ANIMAL_FAMILY_TARGET, ALL_TARGET = 1, 2, 3
CONSUMABLES = [
    (1, 1800, 150, ANIMAL_TYPE_TARGET, [INSECT], ("Nektar", "Nectar", "Nectar", "Nettare"),
     ("Insekten", "Insects", "Insectes", "Insetti"), 10),
    (2, 1800, 150, ANIMAL_TYPE_TARGET, [BIRD], ("Körner", "Seeds", "Graines", "Semi"),
     ("Vögel", "Birds", "Oiseaux", "Uccelli"), 10),
    (3, 3600, 200, ANIMAL_FAMILY_TARGET, [400, 515], ("Beeren", "Berries", "Baies", "Bacche"),
     ("Füchse und Bären", "Foxes and bears", "Renards et ours", "Volpi e orsi"), 20),
    (4, 900, 125, ALL_TARGET, [], ("Dünger", "Fertiliser", "Engrais", "Fertilizzante"),
     ("Alle Tiere", "All animals", "Tous les animaux", "Tutti gli animali"), 5),
]

# Mole rewards in table order; the reward id ends in "_" and the row's 1-based position.
# (ID, Type, Time (-1: paid at once, no duration), RewardValue, id stem, names). The eco
# reward's RewardValue is summed with the animal boosts like a consumable (150: x1.5); the
# capacity reward's adds to the capacity (50: +50 %); the visits reward counts RewardValue / 100
# more visits per visit.
MOLE_REWARDS = [
    (1, 1, 600, 150, "MOLE_ECOGEN", ("Wühlkraft", "Burrow power", "Force du terrier",
                                    "Forza della tana")),
    (2, 2, -1, 20, "MOLE_INSTANTECO", ("Erdschatz", "Earth treasure", "Trésor de la terre",
                                      "Tesoro della terra")),
    (3, 3, 900, 0, "MOLE_AUTOCOLLECT", ("Sammelhilfe", "Collector", "Ramasseur",
                                        "Raccoglitore")),
    (4, 4, -1, 1, "MOLE_GOLDENACORNS", ("Goldene Eicheln", "Golden acorns", "Glands d'or",
                                       "Ghiande d'oro")),
    (5, 5, 600, 100, "MOLE_VISITS", ("Doppelte Besuche", "Double visits", "Visites doubles",
                                     "Visite doppie")),
    (6, 6, 900, 50, "MOLE_CAPACITY", ("Große Vorräte", "Big stores", "Grandes réserves",
                                      "Grandi scorte")),
]


def mole_reward_id(index):
    return "%s_%d" % (MOLE_REWARDS[index][4], index + 1)


def mole_rewards_for_level(level):
    if level < 3:
        return [mole_reward_id(1), mole_reward_id(0)]
    if level < 7:
        return [mole_reward_id(i) for i in (0, 1, 2, 3)]
    return [mole_reward_id(i) for i in range(len(MOLE_REWARDS))]


# Mythical creatures: (Name, Species, colour, BoostPercentage, Duration, names)
MYTHICALS = [
    ("MysticalDeer_V1", 1000, "#C8B6FF", 150, 600,
     ("Mythischer Hirsch", "Mystical deer", "Cerf mystique", "Cervo mistico")),
    ("Unicorn_V1", 1010, "#FFD6FF", 200, 450, ("Einhorn", "Unicorn", "Licorne", "Unicorno")),
    ("MysticalBear_V1", 1020, "#BBD0FF", 300, 300,
     ("Mythischer Bär", "Mystical bear", "Ours mystique", "Orso mistico")),
]

# Tasks: (ID, Type, TimeType, Amount, RewardTier, names, descriptions with {0})
DAILY, WEEKLY = 1, 2
TASKS = [
    (1, 1, DAILY, 1, 1, ("Tierpflege", "Animal care", "Soin des animaux", "Cura degli animali"),
     ("Verbessere {0} Tier.", "Level up {0} animal.", "Améliore {0} animal.",
      "Migliora {0} animale.")),
    (2, 4, DAILY, 2, 1, ("Kinoabend", "Movie night", "Soirée cinéma", "Serata cinema"),
     ("Sieh {0} Videos.", "Watch {0} videos.", "Regarde {0} vidéos.", "Guarda {0} video.")),
    (3, 5, DAILY, 1, 1, ("Volle Kraft", "Full power", "Pleine puissance", "Piena potenza"),
     ("Aktiviere {0} Booster.", "Activate {0} booster.", "Active {0} booster.",
      "Attiva {0} booster.")),
    (4, 7, DAILY, 10, 2, ("Lichterjagd", "Light hunt", "Chasse aux lumières",
                          "Caccia alle luci"),
     ("Fange {0} Glühwürmchen.", "Catch {0} fireflies.", "Attrape {0} lucioles.",
      "Cattura {0} lucciole.")),
    (5, 8, DAILY, 50, 2, ("Ernte", "Harvest", "Récolte", "Raccolto"),
     ("Sammle {0} Ökopunkte.", "Collect {0} eco points.", "Récolte {0} points éco.",
      "Raccogli {0} punti eco.")),
    (6, 2, WEEKLY, 2, 3, ("Wachstum", "Growth", "Croissance", "Crescita"),
     ("Verbessere deinen Baum {0} Mal.", "Upgrade your tree {0} times.",
      "Améliore ton arbre {0} fois.", "Migliora il tuo albero {0} volte.")),
    (7, 3, WEEKLY, 5, 3, ("Heimwerker", "Handyman", "Bricoleur", "Tuttofare"),
     ("Verbessere {0} Gegenstände.", "Level up {0} items.", "Améliore {0} objets.",
      "Migliora {0} oggetti.")),
    (8, 6, WEEKLY, 3, 4, ("Verwöhnprogramm", "Pampering", "Chouchoutage", "Coccole"),
     ("Setze {0} Verbrauchsgüter ein.", "Use {0} consumables.", "Utilise {0} consommables.",
      "Usa {0} consumabili.")),
    (9, 8, WEEKLY, 300, 5, ("Große Ernte", "Great harvest", "Grande récolte",
                            "Grande raccolto"),
     ("Sammle {0} Ökopunkte.", "Collect {0} eco points.", "Récolte {0} points éco.",
      "Raccogli {0} punti eco.")),
]

# Achievements: (ID, Type, [(RewardTier, [(Target, Amount)])], headers, descriptions)
ACHIEVEMENTS = [
    (1, 6, [(1, [(TREE_ID, 5)]), (2, [(TREE_ID, 10)]), (3, [(TREE_ID, 20)])],
     ("Baumpfleger", "Tree keeper", "Gardien de l'arbre", "Custode dell'albero"),
     ("Bringe deine {1} auf Stufe {0}.", "Grow your {1} to level {0}.",
      "Fais pousser ton {1} au niveau {0}.", "Porta la tua {1} al livello {0}.")),
    (2, 5, [(1, [(1, 1000)]), (2, [(1, 100000)]), (3, [(1, 10000000)])],
     ("Sammler", "Collector", "Collectionneur", "Collezionista"),
     ("Sammle {0} Ökopunkte.", "Collect {0} eco points.", "Récolte {0} points éco.",
      "Raccogli {0} punti eco.")),
    (3, 5, [(1, [(2, 10)]), (2, [(2, 50)]), (3, [(2, 200)])],
     ("Glühwürmchenfänger", "Firefly catcher", "Attrapeur de lucioles", "Acchiappalucciole"),
     ("Fange {0} Glühwürmchen.", "Catch {0} fireflies.", "Attrape {0} lucioles.",
      "Cattura {0} lucciole.")),
    (4, 1, [(1, [(100, 5), (105, 5)]), (2, [(100, 20), (101, 20)])],
     ("Wiesenfreunde", "Meadow friends", "Amis des prés", "Amici del prato"),
     ("Empfange je {0} Besuche von {1} und {2}.", "Get {0} visits each from {1} and {2}.",
      "Reçois {0} visites de {1} et de {2}.", "Ricevi {0} visite da {1} e da {2}.")),
    (5, 2, [(2, [(305, 3), (310, 3)]), (4, [(400, 5), (515, 5)])],
     ("Waldfreunde", "Forest friends", "Amis de la forêt", "Amici del bosco"),
     ("Empfange je {0} Besuche von {1} und {2}.", "Get {0} visits each from {1} and {2}.",
      "Reçois {0} visites de {1} et de {2}.", "Ricevi {0} visite da {1} e da {2}.")),
    (6, 7, [(1, [(400, 2)]), (2, [(400, 3)]), (3, [(400, 5)])],
     ("Fuchsfreund", "Fox friend", "Ami du renard", "Amico della volpe"),
     ("Bringe {1} auf Stufe {0}.", "Raise {1} to level {0}.", "Monte {1} au niveau {0}.",
      "Porta {1} al livello {0}.")),
    (7, 8, [(1, [(200, 2)]), (2, [(200, 3)]), (3, [(200, 5)])],
     ("Gärtner", "Gardener", "Jardinier", "Giardiniere"),
     ("Bringe {1} auf Stufe {0}.", "Raise {1} to level {0}.", "Monte {1} au niveau {0}.",
      "Porta {1} al livello {0}.")),
    (8, 9, [(1, [(1, 3)]), (2, [(1, 10)]), (3, [(1, 30)])],
     ("Zuschauer", "Viewer", "Spectateur", "Spettatore"),
     ("Sieh {0} Videos.", "Watch {0} videos.", "Regarde {0} vidéos.", "Guarda {0} video.")),
    (9, 10, [(1, [(1, 50)]), (2, [(1, 250)]), (3, [(1, 1000)])],
     ("Gießkanne", "Watering can", "Arrosoir", "Annaffiatoio"),
     ("Gieße deinen Baum {0} Mal.", "Water your tree {0} times.",
      "Arrose ton arbre {0} fois.", "Annaffia il tuo albero {0} volte.")),
    (10, 11, [(2, [(1, 2)]), (3, [(1, 3)]), (5, [(1, 5)])],
     ("Kraftprotz", "Powerhouse", "Costaud", "Forzuto"),
     ("Bringe {1} auf Stufe {0}.", "Raise {1} to level {0}.", "Monte {1} au niveau {0}.",
      "Porta {1} al livello {0}.")),
    (11, 12, [(2, [(3, 1)])],
     ("Feinschmecker", "Gourmet", "Gourmet", "Buongustaio"),
     ("Setze {1} ein.", "Use {1}.", "Utilise {1}.", "Usa {1}.")),
]

# Daily login: (ID, Day, [(Type, Value, Amount)]); EcoPoints 1, HardCurrency 2, Consumable 3.
# The calendar's rows in day order, the row at position i with ID i + 1; only the last day
# (the wide entry) has two rewards.
DAILY_LOGIN = [
    (1, 1, [(1, 0.5, 0)]), (2, 2, [(2, 1, 0)]), (3, 3, [(3, 4, 1)]), (4, 4, [(1, 1, 0)]),
    (5, 5, [(2, 2, 0)]), (6, 6, [(3, 1, 2)]), (7, 7, [(2, 3, 0), (3, 3, 1)]),
]

# Reward tiers: tier -> golden acorns of its catalogue bundle.
REWARD_TIERS = {1: 5, 2: 10, 3: 20, 4: 35, 5: 60}

FIREFLIES = {"count": 5, "spawn_seconds": 20, "max_active": 3, "bonus_share": 0.1}

SETUP = {
    "InitEcoPoints": 50,
    "PointsUpdateMaxTicks": 9,
    "TapToHarvestThreshold": 0.25,
    "AwayTimeToTriggerOfflineBonus": 300,
    "MaxOfflineBonusDuration": 28800,
    "FreeOfferCooldown": 14400,
    "TreeLevelToActivateFeatures": 3,
}

# Shop: eco packs (id, HC price, multiplier), golden-acorn packs (id, cents, acorns),
# rerolls (id, HC price), animal offers (species, visits, HC price), packages.
ECO_PACKS = [("ECO_PACK_1", 10, 1), ("ECO_PACK_2", 35, 4), ("ECO_PACK_3", 80, 10)]
HC_PACKS = [("HC_PACK_1", 199, 50), ("HC_PACK_2", 499, 150), ("HC_PACK_3", 1999, 700)]
REROLLS = [("REROLL_1", 5), ("REROLL_2", 10)]
REROLL_VIDEO = "rerollVideo"
ANIMAL_OFFERS = [(101, 3, 15), (400, 3, 25), (210, 2, 40)]
FREE_ECO_OFFERS = [1, 2]
PACKAGES = [
    (1, 499, ["ANIMAL_VISIT_400", "ANIMAL_VISIT_400", "CONSUMABLE_3"], 30, "2", "20"),
    (2, 999, ["ANIMAL_VISIT_515", "CONSUMABLE_1", "CONSUMABLE_4", "CONSUMABLE_4"], 80, "5", "30"),
]
OFFLINE_TRIPLE_PRICE = 15
# The local backend's own settings: a new account's balances, the daily offer slots.
SERVER = {"StartingBalances": {"HC": 50},
          "DailyOffers": {"AnimalSlots": 3, "ConsumableSlots": 2, "Available": 1},
          "RateFeatureActive": True, "StoreAppId": "org.orlin.game"}
CATALOG_VERSION = "Orlin "

# --------------------------------------------------------------------------------------------
texts = {}  # key -> (DE, EN, FR, IT)


def text(key, values):
    if len(values) != 4 or not all(values):
        sys.exit("text %s needs four texts" % key)
    texts[key] = tuple(values)


def fill(templates, *args):
    return tuple(t.format(*(a[i] if isinstance(a, tuple) else a for a in args))
                 for i, t in enumerate(templates))


def clean(name):
    return name.split("_", 1)[0]


def variant(name):
    return name.split("_", 1)[1]


def animal_rows():
    rows = []
    for (name, species, kind, rarity, size, colour, eps, price, visit, single,
         plural) in ANIMALS:
        levels = []
        for i, factor in enumerate(ANIMAL_LEVEL_FACTORS):
            levels.append({
                "RequiredVisits": ANIMAL_REQUIRED_VISITS[i],
                # A visit tick adds the whole points only (the fraction is cut off), so every
                # level yields at least one.
                "EcoPointsPerSecond": max(1, round(eps * factor)),
                "UpgradeCosts": price * ANIMAL_PRICE_FACTORS[i],
                "VisitDuration": visit,
            })
        rows.append({"Name": name, "Active": True, "Species": species, "Type": kind,
                     "Rarity": rarity, "Size": size, "BackgroundColor": colour,
                     "EcoPointsData": levels})
        key = clean(name).upper() + "_" + variant(name)
        text("ANIMAL_NAME_" + key, single)
        text("ANIMAL_NAME_PLURAL_" + key, plural)
        text("ANIMAL_DESCRIPTION_" + key,
             fill(("{0} besucht gern deinen Baum.", "The {0} loves to visit your tree.",
                   "{0} : un visiteur fidèle de ton arbre.", "{0}: un ospite fedele del tuo albero."),
                  single))
        text("ANIMAL_FAMILY_NAME_" + clean(name).upper(), plural)
    return rows


def item_rows():
    rows = []
    for (name, sort, kind, colour, costs, tree_level, capacity, groups, consumables,
         names) in ITEMS:
        levels = [{"Level": 0, "Capacity": 0, "UpgradeCosts": 0, "RequiredTreeLevel": 0,
                   "OfflineEcoPointsPerSecond": 0}]
        for level in range(1, ITEM_MAX_LEVEL + 1):
            cap = round(capacity * 1.6 ** (level - 1))
            levels.append({
                "Level": level,
                "Capacity": cap,
                "UpgradeCosts": 0 if level == ITEM_MAX_LEVEL else round(costs * 1.5 * 2 ** (level - 1)),
                "RequiredTreeLevel": min(MAX_TREE_LEVEL, tree_level + 2 * (level - 1)),
                "OfflineEcoPointsPerSecond": round(cap / 600.0, 2),
            })
        rows.append({
            "Name": name, "Active": True, "Sort": sort, "Type": kind, "BackgroundColor": colour,
            "Costs": costs, "Levels": levels,
            "Animals": [{"RequiredItemLevel": required,
                         "Animals": [{"Species": s, "Probability": p} for s, p in animals]}
                        for required, animals in groups],
            "Consumables": consumables,
        })
        text("ITEM_NAME_" + name.upper(), names)
        text("ITEM_DESCRIPTION_" + name.upper(),
             fill(("{0} lockt Tiere an deinen Baum.", "A {0} draws animals to your tree.",
                   "{0} attire des animaux vers ton arbre.",
                   "{0} attira animali verso il tuo albero."), names))
    return rows


def socket_rows():
    rows = []
    for name, socket_id, _, groups, names in SOCKETS:
        offered, allowed = [], []
        for level, sorts in groups:
            offered = offered + [s for s in sorts if s not in offered]
            allowed.append({"RequiredTreeLevel": level, "Items": offered})
        rows.append({"ID": socket_id, "Name": name, "AllowedItems": allowed})
        text("SOCKET_NAME_" + name.upper(), names)
    return rows


def tree_rows():
    opened = {level: name for name, _, level, _, _ in SOCKETS}
    steps = []
    for level, (price, pps, seconds) in enumerate(TREE_STEPS):
        capacity = 100 + 10 * level
        steps.append({
            "Active": True,
            "ControllerName": "%s_Level%02d" % (TREE_NAME, level),
            "Level": level,
            "PointsRequired": price,
            "PointsPerSecond": pps,
            "SocketName": opened.get(level, "Empty"),
            "WaterDrainPerSecond": round(0.2 + 0.02 * level, 2),
            "WaterDrainCooldown": 60,
            "WaterGainPerClick": 5 + level // 2,
            "WaterCapacity": capacity,
            "MinWaterLevel": capacity // 10,
            "PerfectWaterLevel": capacity * 7 // 10,
            "BonusFactor": 1.5,
            "UpgradeTimeCost": seconds,
        })
    text("SEED_TREE_NAME_%d" % TREE_ID, TREE_TEXT)
    return [{"ID": TREE_ID, "Name": TREE_NAME, "Active": True, "TreeUpdateSteps": steps}]


def booster_rows():
    rows = []
    for booster_id, kind, levels, names, effects in BOOSTERS:
        rows.append({"ID": booster_id, "Type": kind,
                     "Levels": [{"Level": i + 1, "Value": v, "Time": t, "Cooldown": c,
                                 "Costs": cost} for i, (v, t, c, cost) in enumerate(levels)]})
        key = "MENU_SHOP_BOOSTER_%d_" % booster_id
        text(key + "NAME", names)
        text(key + "DESCRIPTION",
             fill(("{0}: {1} für eine Weile.", "{0}: {1} for a while.",
                   "{0} : {1} pendant un moment.", "{0}: {1} per un po'."), names,
                  tuple(e[0].lower() + e[1:] for e in effects)))
        text(key + "EFFECT", effects)
    return rows


def consumable_rows():
    rows = []
    for cid, seconds, boost, target_type, targets, names, target_texts, _ in CONSUMABLES:
        rows.append({"ID": cid, "Time": seconds, "BoostPercentage": boost,
                     "TargetType": target_type, "Targets": targets})
        key = "MENU_SHOP_OFFER_CONSUMABLE_%d_" % cid
        text(key + "NAME", names)
        text(key + "DESCRIPTION",
             fill(("{0} stärkt Tiere an einem Gegenstand.", "{0} boosts the animals of one item.",
                   "{0} stimule les animaux d'un objet.", "{0} potenzia gli animali di un oggetto."),
                  names))
        text(key + "TARGETS", target_texts)
    return rows


def mole_reward_rows():
    rows = []
    for rid, kind, seconds, value, _, names in MOLE_REWARDS:
        rows.append({"ID": rid, "Type": kind, "Time": seconds, "RewardValue": value})
        text("MOLE_BOOSTER_%d_NAME" % rid, names)
        text("MOLE_BOOSTER_%d_DESCRIPTION" % rid,
             fill(("Der Maulwurf bringt: {0}.", "The mole brings: {0}.",
                   "La taupe apporte : {0}.", "La talpa porta: {0}."), names))
    return rows


def mole_rows():
    return [{"TreeLevel": level, "Cooldown": 600 + 30 * level,
             "Rewards": mole_rewards_for_level(level)} for level in range(MAX_TREE_LEVEL + 1)]


def mythical_rows():
    rows = []
    for name, species, colour, boost, duration, names in MYTHICALS:
        rows.append({"Name": name, "Active": True, "Species": species,
                     "BackgroundColor": colour, "BoostPercentage": boost, "Duration": duration})
        key = clean(name).upper() + "_" + variant(name)
        text("MYTHICAL_NAME_" + key, names)
        text("MYTHICAL_DESCRIPTION_" + key,
             fill(("{0} lässt deinen Baum eine Weile stärker wachsen.",
                   "The {0} makes your tree grow stronger for a while.",
                   "{0} renforce ton arbre pendant un moment.",
                   "{0} rafforza il tuo albero per un po'."), names))
    return rows


def task_rows():
    rows = []
    for tid, kind, time_type, amount, tier, names, descriptions in TASKS:
        rows.append({"ID": tid, "Type": kind, "TimeType": time_type, "Active": True,
                     "Visible": True, "Amount": amount, "RewardTier": tier})
        text("TASK_NAME_%d" % tid, names)
        text("TASK_DESCRIPTION_%d" % tid, descriptions)
    return rows


def achievement_rows():
    rows = []
    for aid, kind, levels, headers, descriptions in ACHIEVEMENTS:
        rows.append({"ID": aid, "Type": kind, "Active": True, "Visible": True,
                     "Levels": [{"Level": i + 1, "RewardTier": tier,
                                 "Data": [{"Target": t, "Amount": a} for t, a in targets]}
                                for i, (tier, targets) in enumerate(levels)]})
        text("ACHIEVEMENT_HEADER_%d" % aid, headers)
        text("ACHIEVEMENT_DESCRIPTION_%d" % aid, descriptions)
    return rows


def daily_login_rows():
    return [{"ID": rid, "Active": True, "Visible": True, "Day": day,
             "Rewards": [{"Type": t, "Value": v, "Amount": a} for t, v, a in rewards]}
            for rid, day, rewards in DAILY_LOGIN]


def fireflies_rows():
    bonus = []
    for level in range(1, MAX_TREE_LEVEL + 1):
        nxt = TREE_STEPS[min(level + 1, MAX_TREE_LEVEL)][0]
        bonus.append({"BonusForTreeLevel": max(10, round(nxt * FIREFLIES["bonus_share"]))})
    return [{"FirefliesCountToTrigerBonus": FIREFLIES["count"],
             "TimeSpanToSpawnNextFirefly": FIREFLIES["spawn_seconds"],
             "MaxActiveFireFlies": FIREFLIES["max_active"], "BonusForTreeLevel": bonus}]


def ui_texts():
    for n, names in enumerate((("Insekten", "Insects", "Insectes", "Insetti"),
                               ("Nagetiere", "Rodents", "Rongeurs", "Roditori"),
                               ("Vögel", "Birds", "Oiseaux", "Uccelli"),
                               ("Pflanzenfresser", "Herbivores", "Herbivores", "Erbivori"),
                               ("Raubtiere", "Carnivores", "Carnivores", "Carnivori"),
                               ("Allesfresser", "Omnivores", "Omnivores", "Onnivori"),
                               ("Reptilien", "Reptiles", "Reptiles", "Rettili"))):
        text("GALLERY_ANIMALS_HEADER_TYPE_%d" % n, names)
    for n, names in enumerate((("Wurzeln", "Roots", "Racines", "Radici"),
                               ("Boden", "Ground", "Sol", "Terreno"),
                               ("Rinde", "Bark", "Écorce", "Corteccia"),
                               ("Stammlöcher", "Stem holes", "Trous du tronc", "Cavità"),
                               ("Stamm", "Trunk", "Tronc", "Tronco"),
                               ("Baumkrone", "Treetop", "Cime", "Chioma"))):
        text("GALLERY_ITEMS_HEADER_TYPE_%d" % n, names)
    fixed = {
        "BUTTON_BUY_LABEL": ("Kaufen", "Buy", "Acheter", "Compra"),
        "BUTTON_UPGRADE_LABEL": ("Verbessern", "Upgrade", "Améliorer", "Migliora"),
        "DAILY_LOGIN_BUTTON_CLOSE": ("Schließen", "Close", "Fermer", "Chiudi"),
        "DAILY_LOGIN_BUTTON_COLLECT": ("Einsammeln", "Collect", "Récupérer", "Raccogli"),
        "DIALOGUE_OFFLINE_SCORE_INCREASED_VALUE_LABEL":
            ("Erhöht auf {0}", "Increased to {0}", "Augmenté à {0}", "Aumentato a {0}"),
        "EFFECT_LABEL": ("Wirkung", "Effect", "Effet", "Effetto"),
        "GALLERY_MYTHICALS_HEADER": ("Fabelwesen", "Mythical creatures", "Créatures mythiques",
                                     "Creature mitiche"),
        "HUD_LEVEL_LABEL": ("Stufe", "Level", "Niveau", "Livello"),
        "BOTTOM_BAR_READY": ("Fertig!", "Ready!", "Prêt !", "Pronto!"),
        "BOTTOM_BAR_DAILY_LOGIN": ("Täglich", "Daily", "Quotidien", "Giornaliero"),
        "BOTTOM_BAR_QUESTS": ("Aufgaben", "Quests", "Quêtes", "Missioni"),
        "BOTTOM_BAR_GALLERY": ("Galerie", "Gallery", "Galerie", "Galleria"),
        "BOTTOM_BAR_SHOP": ("Laden", "Shop", "Boutique", "Negozio"),
        "TREE_LEVEL_LABEL": ("Baumstufe", "Tree level", "Niveau de l'arbre",
                             "Livello dell'albero"),
        "MENU_ANIMAL_GALLERY_DETAIL_VIEW_VALUE_UNIT": ("/s", "/s", "/s", "/s"),
        "MENU_CLOSEUP_CONSUMABLE_AFFECTED_TARGET_LABEL": ("Wirkt auf", "Affects", "Agit sur",
                                                          "Agisce su"),
        "MENU_CONSUMABLES_ECOGEN_LABEL": ("Ökopunkte", "Eco points", "Points éco", "Punti eco"),
        "MENU_DAILY_LOGIN_DAY_LABEL": ("Tag", "Day", "Jour", "Giorno"),
        "MENU_ITEM_GALLERY_DETAIL_VIEW_ANIMAL_CARD_REQ_ITEM_LEVEL":
            ("Ab Stufe", "From level", "Dès le niveau", "Dal livello"),
        "MENU_SHOP_BOOSTER_NO_DURATION_LABEL": ("Sofort", "Instant", "Immédiat", "Immediato"),
        "MENU_SHOP_ECO_HEADER_LABEL": ("Ökopunkte", "Eco points", "Points éco", "Punti eco"),
        "MENU_SHOP_FREE_OFFERS_TAKE_BUTTON": ("Nehmen", "Take", "Prendre", "Prendi"),
        "MOLE_BOOSTER_3_EFFECT": ("Sammelt volle Vorräte ein", "Collects full stores",
                                  "Vide les réserves pleines", "Raccoglie le scorte piene"),
        "PUSH_TITLE_MYTHICAL": ("Ein Fabelwesen!", "A mythical creature!",
                                "Une créature mythique !", "Una creatura mitica!"),
        "PUSH_MESSAGE_MYTHICAL": ("Ein Fabelwesen besucht deinen Baum.",
                                  "A mythical creature is visiting your tree.",
                                  "Une créature mythique visite ton arbre.",
                                  "Una creatura mitica visita il tuo albero."),
        "PUSH_TITLE_TREE_UPGRADE": ("Dein Baum ist gewachsen", "Your tree has grown",
                                    "Ton arbre a grandi", "Il tuo albero è cresciuto"),
        "PUSH_MESSAGE_TREE_UPGRADE": ("Die Verbesserung deines Baums ist fertig.",
                                      "Your tree upgrade is finished.",
                                      "L'amélioration de ton arbre est terminée.",
                                      "Il miglioramento del tuo albero è finito."),
        "RATE_ME_ANDROID_STORE_URL": ("https://example.org/orlin",) * 4,
        "SHOP_OFFER_AVAILABLE_LEFT": ("Noch {0}", "{0} left", "Encore {0}", "Ancora {0}"),
        "TUTORIAL_BUTTON_NEXT": ("Weiter", "Next", "Suivant", "Avanti"),
        "TUTORIAL_BUTTON_OK": ("OK", "OK", "OK", "OK"),
        "VISIT_LABEL": ("Besuch", "visit", "visite", "visita"),
    }
    for key, values in fixed.items():
        text(key, values)
    for pack_id, _, acorns in HC_PACKS:
        text("MENU_SHOP_OFFER_" + pack_id,
             fill(("{0} goldene Eicheln", "{0} golden acorns", "{0} glands d'or",
                   "{0} ghiande d'oro"), acorns))
    for number, _, _, _, _, _ in PACKAGES:
        text("SHOP_PACKAGE_%d" % number,
             fill(("Paket {0}", "Package {0}", "Lot {0}", "Pacchetto {0}"), number))


# Start-up texts of the loading scene, built into the program's resources.
PRE_LOCA = {
    "LOADING_LABEL": ("Lädt…", "Loading…", "Chargement…", "Caricamento…"),
    "PRIVACY_DIALOGUE_TEXT": (
        "Bitte stimme der Datenschutzerklärung und den Nutzungsbedingungen zu.",
        "Please agree to the privacy policy and the terms of use.",
        "Merci d'accepter la politique de confidentialité et les conditions d'utilisation.",
        "Accetta l'informativa sulla privacy e i termini d'uso."),
    "PRIVACY_DIALOGUE_AGREE_BUTTON": ("Zustimmen", "Agree", "Accepter", "Accetto"),
    "PRIVACY_DIALOGUE_TERMS_BUTTON": ("Nutzungsbedingungen", "Terms of use",
                                      "Conditions d'utilisation", "Termini d'uso"),
    "PRIVACY_DIALOGUE_PRIVACY_BUTTON": ("Datenschutz", "Privacy policy", "Confidentialité",
                                        "Privacy"),
    "LOADING_ERROR_TEXT": (
        "Keine Verbindung zum Spielserver.", "The game server does not answer.",
        "Le serveur de jeu ne répond pas.", "Il server di gioco non risponde."),
    "LOADING_DATA_ERROR_TEXT": (
        "Die Spieldaten sind nicht lesbar:", "The game data cannot be read:",
        "Les données du jeu sont illisibles :", "I dati del gioco non sono leggibili:"),
    "LOADING_RETRY_BUTTON": ("Erneut versuchen", "Retry", "Réessayer", "Riprova"),
    "TERMS_OF_USE_URL": ("https://example.org/orlin/terms",) * 4,
    "PRIVACY_POLICY_URL": ("https://example.org/orlin/privacy",) * 4,
}


def catalog_and_stores():
    items = []

    def add(item_id, hc=None, rm=None, bundle=None, acorns=None, custom=None, uses=None):
        item = {"ItemId": item_id, "CatalogVersion": CATALOG_VERSION}
        if hc is not None:
            item["VirtualCurrencyPrices"] = {"HC": hc}
        if rm is not None:
            item["RealCurrencyPrices"] = {"RM": rm}
        if bundle is not None or acorns is not None:
            item["Bundle"] = {"BundledItems": bundle or [],
                              "BundledVirtualCurrencies": {"HC": acorns} if acorns else {}}
        if custom is not None:
            item["CustomData"] = custom
        if uses is not None:
            item["UsageCount"] = uses
        items.append(item)
        return item

    stores = {name: [] for name in ("ECO_POINTS", "HARD_CURRENCY", "CONSUMABLES", "REROLLS",
                                    "MISC", "PACKAGES", "REWARD_TIERS", "REWARD_CONSUMABLES")}

    def store(name, item):
        entry = {"ItemId": item["ItemId"]}
        for key in ("VirtualCurrencyPrices", "RealCurrencyPrices", "CustomData"):
            if key in item:
                entry[key] = item[key]
        stores[name].append(entry)

    for tier, acorns in sorted(REWARD_TIERS.items()):
        store("REWARD_TIERS", add("reward_tier_%d" % tier, hc=0, bundle=[], acorns=acorns))
    for c in CONSUMABLES:
        store("REWARD_CONSUMABLES", add("reward_consumable_%d" % c[0], hc=0, uses=1))
    for c in CONSUMABLES:
        store("CONSUMABLES", add("CONSUMABLE_%d" % c[0], hc=c[7], uses=1))
    for pack_id, price, multiplier in ECO_PACKS:
        # Eco points are consumed from the inventory as soon as they are granted.
        store("ECO_POINTS", add(pack_id, hc=price, custom={"Multiplier": str(multiplier)},
                                uses=1))
    for pack_id, cents, acorns in HC_PACKS:
        store("HARD_CURRENCY", add(pack_id, rm=cents, bundle=[], acorns=acorns,
                                   custom={"Currency": str(acorns)}))
    for reroll_id, price in REROLLS:
        store("REROLLS", add(reroll_id, hc=price))
    store("MISC", add("OFFLINE_SCORE_TRIPLE_HC", hc=OFFLINE_TRIPLE_PRICE))
    for number, cents, bundle, acorns, multiplier, sale in PACKAGES:
        store("PACKAGES", add("SHOP_PACKAGE_%d" % number, rm=cents, bundle=bundle,
                              acorns=acorns, custom={"Multiplier": multiplier, "Sale": sale}))
    add("OFFER_EMPTY")
    for species, visits, price in ANIMAL_OFFERS:
        add("OFFER_ANIMAL_%d" % species, hc=price, bundle=["ANIMAL_VISIT_%d" % species] * visits)
    for c in CONSUMABLES:
        add("OFFER_CONSUMABLE_%d" % c[0], hc=c[7] * 2, bundle=["CONSUMABLE_%d" % c[0]] * 3)
    visit_ids = sorted({s for s, _, _ in ANIMAL_OFFERS} |
                       {int(i.rsplit("_", 1)[1]) for p in PACKAGES for i in p[2]
                        if "ANIMAL" in i})
    for species in visit_ids:
        add("ANIMAL_VISIT_%d" % species)
    for number in FREE_ECO_OFFERS:
        add("FREE_ECO_OFFER_%d" % number, hc=0, custom={"Multiplier": "1"}, uses=1)
    return {"CatalogVersion": CATALOG_VERSION, "Items": items}, {"Stores": stores}


def loca_rows(table):
    return [dict(zip(("KEY",) + LANGS, (key,) + values)) for key, values in table.items()]


def localizer_table():
    """The framework's localization table: the names its look-ups take from the rows."""
    languages = ("German", "English", "French", "Italian")
    rows = [(TREE_NAME, TREE_TEXT)]
    rows += [(s[0], s[4]) for s in SOCKETS]
    rows += [(a[0], a[9]) for a in ANIMALS]
    rows.append(("privacyPolicyUrl", ("https://example.org/orlin/privacy",) * 4))
    rows += list(ui_content.SAMPLE_MENU_TEXTS.items())
    return {
        "$type": "Quarn.XLSXLocalizationDatabase",
        "settings": {"automatic": True, "defaultLanguage": "English", "ignoredLanguages": []},
        "localizationData": [
            {"id": rid, "values": [{"language": lang, "value": value}
                                   for lang, value in zip(languages, values)]}
            for rid, values in rows],
    }


def write_png(path, width, height, rows):
    """An RGBA PNG under content/ from its rows of pixel bytes."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(png)


def write(path, value):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(value, out, ensure_ascii=False, indent=1)
        out.write("\n")


# The build's scenes: the loading scene (build index 0) with the loader, its bar, the consent
# panel, the error panel and the backend hub; the game scene (index 1) with the player's starter.
SCREEN = (540, 960)
PANEL = [0.06, 0.12, 0.09, 0.96]
BUTTON = [0.36, 0.62, 0.30, 1]
DARK_PANEL = [0.03, 0.07, 0.05, 1]
WATER = [0.25, 0.55, 0.95, 1]
MARK = [0.98, 0.86, 0.35, 1]
# The upgrade button's backgrounds, lit while the next level can be paid or completed.
UPGRADE_ACTIVE, UPGRADE_INACTIVE = "bundle:frames/UpgradeActive", "bundle:frames/UpgradeInactive"


def ui_node(name, anchor_min, anchor_max, position, size, components=(), children=(),
            active=True):
    node = {"name": name, "rectTransform": {
        "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": [0.5, 0.5],
        "anchoredPosition": position, "sizeDelta": size},
        "components": list(components)}
    if not active:
        node["active"] = False
    if children:
        node["children"] = list(children)
    return node


def centred(name, y, size, components=(), children=(), active=True):
    return ui_node(name, [0.5, 0.5], [0.5, 0.5], [0, y], size, components, children, active)


def stretched(name, components=(), children=(), active=True):
    return ui_node(name, [0, 0], [1, 1], [0, 0], [0, 0], components, children, active)


# The second weight of the fonts (the first is the engine's DejaVu Sans): titles and amounts.
BOLD = "Fonts/DejaVuSans-Bold"


def label(name, y, size, font_size, loca_key=None, text="", bold=False):
    components = [plain_text(font_size, text, bold)]
    if loca_key:
        components.append({"class": "Orlin.GameLogic.LocalizeDefaultText",
                           "fields": {"locaKey": loca_key}})
    return centred(name, y, size, components)


def button(name, y, loca_key, width=300):
    return centred(name, y, [width, 70], [
        {"class": "Engine.UI.Image", "fields": {"color": BUTTON}},
        {"class": "Engine.UI.Button"}], [label("Label", 0, [width, 70], 26, loca_key)])


# The loading scene draws in plain colours: it must come up (and show its error panel) even
# when the content's bundles cannot be read.
LOADING_GROUND = [0.11, 0.23, 0.16, 1]


def loading_scene():
    canvas = {"name": "Canvas", "rectTransform": {}, "components": [
        {"class": "Engine.Canvas", "fields": {"renderMode": 0}},
        {"class": "Engine.UI.CanvasScaler", "fields": {
            "uiScaleMode": 1, "referenceResolution": list(SCREEN), "matchWidthOrHeight": 0.5}},
        {"class": "Engine.UI.GraphicRaycaster"}], "children": [
        stretched("Background", [{"class": "Engine.UI.Image", "fields": {"color": LOADING_GROUND}}]),
        label("Title", 240, [500, 120], 72, text="Orlin"),
        label("LoadingLabel", -260, [400, 50], 28, "LOADING_LABEL"),
        centred("LoadingBar", -320, [400, 28], [
            {"class": "Engine.UI.Image", "fields": {"color": PANEL}}], [
            stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": BUTTON, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0}}])]),
        label("PercentageText", -370, [200, 50], 28, text="0%"),
        stretched("PrivacyDialogue", [
            {"class": "Engine.UI.Image", "fields": {"color": PANEL}},
            {"class": "Orlin.GameLogic.PrivacyDialogue", "fields": {
                "agreeButton": {"$ref": "Canvas/PrivacyDialogue/AgreeButton"},
                "termsOfUseButton": {"$ref": "Canvas/PrivacyDialogue/TermsButton"},
                "privacyPolicyButton": {"$ref": "Canvas/PrivacyDialogue/PrivacyButton"},
                "termsOfUseLocaKey": "TERMS_OF_USE_URL",
                "privacyPolicyLocaKey": "PRIVACY_POLICY_URL"}}], [
            label("Text", 120, [460, 200], 28, "PRIVACY_DIALOGUE_TEXT"),
            button("AgreeButton", -40, "PRIVACY_DIALOGUE_AGREE_BUTTON"),
            button("TermsButton", -140, "PRIVACY_DIALOGUE_TERMS_BUTTON"),
            button("PrivacyButton", -230, "PRIVACY_DIALOGUE_PRIVACY_BUTTON")], active=False),
        stretched("ErrorPanel", [{"class": "Engine.UI.Image", "fields": {"color": PANEL}}], [
            label("Text", 120, [460, 120], 28, "LOADING_ERROR_TEXT"),
            label("Detail", 20, [480, 100], 18),
            button("RetryButton", -90, "LOADING_RETRY_BUTTON")], active=False)]}
    events = {"name": "EventSystem", "components": [
        {"class": "Engine.EventSystems.EventSystem"},
        {"class": "Engine.EventSystems.StandaloneInputModule"}]}
    # The hub's deployment settings of the desktop build: the local services accept any title
    # id and app key, so these are placeholders, not an account.
    hub = {"name": "BackendManager", "components": [
        {"class": "Orlin.Backend.BackendManager", "fields": {
            "titleId": "ORLIN", "AdTestMode": True, "AndroidAdNetworkAppKey": "00000000",
            "iOSAdNetworkAppKey": "00000000"}},
        {"class": "Orlin.Backend.ReferralManager"}]}
    loader = {"name": "Loading", "components": [{"class": "Orlin.GameLogic.OrlinLoading", "fields": {
        "percentageText": {"$ref": "Canvas/PercentageText"},
        "loadingFill": {"$ref": "Canvas/LoadingBar/Fill"},
        "privacyDialogue": {"$ref": "Canvas/PrivacyDialogue"},
        "errorPanel": {"$ref": "Canvas/ErrorPanel"},
        "retryButton": {"$ref": "Canvas/ErrorPanel/RetryButton"},
        "errorText": {"$ref": "Canvas/ErrorPanel/Text"},
        "errorDetail": {"$ref": "Canvas/ErrorPanel/Detail"}}}]}
    # The loader comes first: its first frame installs the built-in texts before the labels'
    # first frame.
    # The developer console of the loading scene (its log page only); it switches its own object
    # off when enabled, so a player never sees it.
    console = {"name": "DeveloperConsoleLoading", "components": [
        {"class": "Quarn.DeveloperConsole.DeveloperConsoleLoading"}]}
    return {"nodes": [loader, canvas, events, hub, console]}


def top(name, x, y, size, components=(), children=(), active=True):
    """A node anchored to the top centre, `y` pixels below it."""
    return ui_node(name, [0.5, 1], [0.5, 1], [x, -y], size, components, children, active)


def bottom(name, x, y, size, components=(), children=(), active=True):
    return ui_node(name, [0.5, 0], [0.5, 0], [x, y], size, components, children, active)


def image(color):
    return {"class": "Engine.UI.Image", "fields": {"color": color}}


# The drawn art (scripts/make_art.py): icons by name in the "icons" bundle, nine-slice frames
# in "frames".
ICONS, FRAMES = "bundle:icons/", "bundle:frames/"


def sprite(path, sliced=False, raycast=True, **fields):
    """An image of a drawn sprite; a sliced one stretches a frame by its nine-slice border."""
    values = {"m_Sprite": path}
    if sliced:
        values["m_Type"] = "Sliced"
    if not raycast:
        values["raycastTarget"] = False
    values.update(fields)
    return {"class": "Engine.UI.Image", "fields": values}


def icon(name, anchor, position, size, picture, active=True):
    """A node showing the icon `picture` at `size`, kept square, never hit by taps."""
    return ui_node(name, anchor, anchor, position, size, [
        sprite(ICONS + picture, raycast=False, m_PreserveAspect=True)], active=active)


def pressable(path, size=None, lockable=False):
    """The button component of a button at `path` and its veil child: the veil (clear until
    then) darkens while the button is pressed and, on a lockable one, greys it with a lock while
    it is not interactable."""
    state = {"m_PressedSprite": FRAMES + "Shade"}
    if lockable:
        state["m_DisabledSprite"] = ICONS + "Locked_%dx%d" % tuple(size)
    button = {"class": "Engine.UI.Button", "fields": {
        "m_Transition": "SpriteSwap", "m_TargetGraphic": {"$ref": path + "/Veil"},
        "m_SpriteState": state}}
    return button, stretched("Veil", [sprite(FRAMES + "Clear", sliced=True, raycast=False)])


def frame_image(name, raycast=True):
    return sprite(FRAMES + name, sliced=True, raycast=raycast)


def frame_button():
    """A framed button: its frame pressed down while pressed."""
    return swap_button(FRAMES + "Button")


def backdrop():
    """A full-screen ground: the drawn gradient of the menus."""
    return sprite(FRAMES + "Backdrop", raycast=True)


def swap_button(picture):
    """A button whose own picture swaps to its pressed drawing."""
    return {"class": "Engine.UI.Button", "fields": {
        "m_Transition": "SpriteSwap", "m_SpriteState": {"m_PressedSprite": picture + "Pressed"}}}


def plain_text(font_size, value="", bold=False):
    fields = {"m_Text": value, "m_FontSize": font_size, "m_Alignment": 4, "raycastTarget": False}
    if bold:
        fields["m_Font"] = BOLD
    return {"class": "Engine.UI.Text", "fields": fields}


HUD_PATH = "Canvas/SafeArea/Menus/HUD/"


def hud_ref(path):
    return {"$ref": HUD_PATH + path}


# The HUD: a top bar with the tree level, the eco-point and golden-acorn counters and their buy
# buttons; back, settings and zen buttons; the bottom bar's strip. Laid out for 540 x 960
# inside the safe area.
def booster_list():
    """The running boosts under the top bar: one row each for the global boosters, the mole's
    rewards and the mythical creatures, their tiles cloned from the hidden templates here and
    shown only while their boost runs (the fill grows as the time runs out)."""
    path = "Boosts/"

    def tile(name, display, extra_fields=None, extra_children=()):
        fields = {"boosterIcon": hud_ref(path + name + "/Icon"),
                  "currentDurationFillImage": hud_ref(path + name + "/Fill")}
        fields.update(extra_fields or {})
        return centred(name, 0, [56, 56], [
            image(DARK_PANEL), {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": [56, 56]}},
            {"class": display, "fields": fields}], [
            ui_node("Icon", [0, 0], [1, 1], [0, 0], [-8, -8], [{"class": "Engine.UI.Image", "fields": {
                "raycastTarget": False}}]),
            ui_node("Fill", [0, 0], [1, 0], [0, 4], [-8, 6], [{"class": "Engine.UI.Image", "fields": {
                "color": MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0,
                "raycastTarget": False}}])] + list(extra_children), active=False)

    def row(name, x, width):
        return ui_node(name, [0.5, 0.5], [0.5, 0.5], [x, 0], [width, 56], [
            {"class": "Engine.UI.HorizontalLayoutGroup", "fields": {
                "m_Spacing": 6, "m_ChildAlignment": 4}},
            {"class": "Engine.UI.ContentSizeFitter", "fields": {"m_HorizontalFit": 2}}])

    time_text = ui_node("Time", [0, 1], [1, 1], [0, 10], [0, 20], [{
        "class": "Quarn.AdvancedText", "fields": {
            "m_FontSize": 16, "m_Alignment": 4, "raycastTarget": False}}])
    return top("Boosts", 0, 345, [520, 56], [{"class": "Orlin.UI.BoosterDisplayContainer", "fields": {
        "boosterDurationDisplayBlueprint": hud_ref(path + "BoosterTile"),
        "boosterContainer": hud_ref(path + "Boosters"),
        "moleBoosterDurationDisplayBlueprint": hud_ref(path + "MoleTile"),
        "moleBoosterContainer": hud_ref(path + "MoleRewards"),
        "mythicalBoosterDurationDisplayBlueprint": hud_ref(path + "MythicalTile"),
        "mythicalBoosterContainer": hud_ref(path + "Mythicals")}}], [
        row("Boosters", -130, 240), row("MoleRewards", 90, 180), row("Mythicals", 220, 60),
        tile("BoosterTile", "Orlin.UI.BoosterDurationDisplay"),
        tile("MoleTile", "Orlin.UI.MoleBoosterDurationDisplay"),
        tile("MythicalTile", "Orlin.UI.MythicalBoosterDurationDisplay",
             {"timeDisplay": hud_ref(path + "MythicalTile/Time")}, [time_text])])


def hud_menu():
    # A currency counter: its icon (the leaf of eco points, the golden acorn), the amount and
    # the buy button, locked until the first item is placed.
    def counter(name, x, display, field, picture):
        buy = "TopBar/%s/BuyButton" % name
        button, veil = pressable(HUD_PATH + buy, [32, 32], lockable=True)
        return top(name, x, 70, [200, 56], [sprite(FRAMES + "Counter", sliced=True), {
            "class": display, "fields": {field: hud_ref("TopBar/%s/Text" % name)}}], [
            icon("Icon", [0, 0.5], [26, 0], [48, 48], picture),
            ui_node("Text", [0, 0], [1, 1], [8, 0], [-84, 0], [plain_text(28, bold=True)]),
            ui_node("BuyButton", [1, 0.5], [1, 0.5], [-20, 0], [32, 32],
                    [sprite(FRAMES + "Button", sliced=True), button],
                    [icon("Plus", [0.5, 0.5], [0, 1], [22, 22], "Plus"), veil])])
    # The water bar under the counters: the fill over its width, the minimum and perfect marks
    # placed by the display from the tree's step.
    drop = icon("Drop", [0, 0.5], [-6, 2], [36, 36], "Water")
    drop["components"].append({"class": "Engine.Animation", "fields": {
        "m_Animation": settings_menus.WATER_DROP_CLIP, "m_PlayAutomatically": False}})
    water_bar = top("WaterBar", 0, 150, [360, 24], [sprite(FRAMES + "Track", sliced=True), {
        "class": "Engine.Animator", "fields": {"m_Controller": settings_menus.WATER_BAR_CONTROLLER}}, {
        "class": "Orlin.UI.WaterDisplay", "fields": {
            "fillImage": hud_ref("TopBar/WaterBar/Fill"),
            "firstMark": hud_ref("TopBar/WaterBar/FirstMark"),
            "secondMark": hud_ref("TopBar/WaterBar/SecondMark"),
            "waterDropAnim": hud_ref("TopBar/WaterBar/Drop"),
            "waterbarAnimator": hud_ref("TopBar/WaterBar"),
            "wateringStep": tutorial_content.step_ref("Watering")}}], [
        stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
            "color": WATER, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0}}]),
        ui_node("FirstMark", [0, 0.5], [0, 0.5], [0, 0], [4, 30], [image(MARK)]),
        ui_node("SecondMark", [0, 0.5], [0, 0.5], [0, 0], [4, 30], [image(MARK)]),
        drop])
    top_bar = top("TopBar", 0, 60, [540, 120], [frame_image("Panel")], [
        counter("Eco", -120, "Orlin.UI.EcoPointsDisplay", "ecoPointsDisplayText", "Eco"),
        counter("Acorns", 120, "Orlin.UI.HardCurrencyDisplay", "hardCurrencyDisplayText",
                "Acorn"),
        top("TreeLevel", 0, 120, [240, 40], [], [
            ui_node("Text", [0, 0], [1, 1], [0, 0], [0, 0], [plain_text(26, bold=True)])]),
        water_bar])
    # The round buttons: one drawing each (frame and icon), its pressed drawing while pressed.
    round_button = lambda name, x, y, picture, side=64: top(name, x, y, [side, side], [
        sprite(ICONS + picture), swap_button(ICONS + picture)])
    # The bottom bar's middle button: the next level's price, the countdown of a timed upgrade
    # or the ready mark; lit (the button colour) when the upgrade can be paid or completed.
    advanced = lambda size: {"class": "Quarn.AdvancedText", "fields": {
        "m_FontSize": size, "m_Alignment": 4, "raycastTarget": False}}
    upgrade_node = hud_ref("BottomBar/UpgradeButton")
    upgrade = lambda path: hud_ref("BottomBar/UpgradeButton/" + path)
    upgrade_press = pressable(HUD_PATH + "BottomBar/UpgradeButton")
    upgrade_button = centred("UpgradeButton", 0, [110, 90], [
        sprite(UPGRADE_INACTIVE, sliced=True),
        dict(upgrade_press[0], fields=dict(upgrade_press[0]["fields"], m_OnClick=[
            {"target": upgrade_node, "method": "OnUpgradeClicked"}])),
        {"class": "Orlin.UI.UpgradeButton", "fields": {
            "button": upgrade_node, "maxedSprite": UPGRADE_INACTIVE,
            "costsText": upgrade("Cost/Text")}}], [
        stretched("Cost", [], [
            icon("Icon", [0.5, 1], [0, -26], [36, 36], "Eco"),
            ui_node("Text", [0, 0], [1, 0], [0, 26], [0, 40], [advanced(30)])]),
        stretched("Ready", [], [label("Text", 0, [110, 90], 24, "BOTTOM_BAR_READY")], active=False),
        stretched("Timer", [], [
            ui_node("Fill", [0, 0], [1, 0], [0, 6], [-16, 8], [{"class": "Engine.UI.Image", "fields": {
                "color": WATER, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1}}]),
            stretched("Text", [advanced(24)])], active=False),
        icon("Effect", [1, 1], [-8, -8], [24, 24], "StarGold", active=False), upgrade_press[1]])
    # The side buttons, two on each side of the upgrade button, each its picture over its name;
    # locked (greyed, with a lock) until an item is placed.
    def side(name, x, key, picture):
        button, veil = pressable(HUD_PATH + "BottomBar/" + name, [100, 80], lockable=True)
        return ui_node(name, [0.5, 0.5], [0.5, 0.5], [x, 0], [100, 80], [
            sprite(FRAMES + "Button", sliced=True), button], [
            icon("Icon", [0.5, 1], [0, -30], [44, 44], picture),
            ui_node("Label", [0, 0], [1, 0], [0, 17], [0, 24], [plain_text(17)] + [
                {"class": "Orlin.GameLogic.LocalizeDefaultText", "fields": {"locaKey": key}}]),
            veil])
    sides = [side("DailyLoginButton", -215, "BOTTOM_BAR_DAILY_LOGIN", "Calendar"),
             side("QuestsButton", -110, "BOTTOM_BAR_QUESTS", "Scroll"),
             side("GalleryButton", 110, "BOTTOM_BAR_GALLERY", "Frame"),
             side("ShopButton", 215, "BOTTOM_BAR_SHOP", "Cart")]
    sides[3]["children"].append(
        icon("Effect", [1, 1], [-8, -8], [24, 24], "StarGold", active=False))
    # Badge dots on the quests, gallery and shop buttons, lit by the notifier registry.
    for button_node in sides[1:]:
        button_node["children"].append(
            icon("Notifier", [0, 1], [10, -10], [20, 20], "Notifier", active=False))
    bottom_bar = bottom("BottomBar", 0, 60, [540, 120], [frame_image("Panel"), {
        "class": "Orlin.UI.BottomBar", "fields": {
            "treeLevelUpStep": tutorial_content.step_ref("TreeUpgrade"),
            "dailyLoginBonusButton": hud_ref("BottomBar/DailyLoginButton"),
            "questsButton": hud_ref("BottomBar/QuestsButton"),
            "galleryButton": hud_ref("BottomBar/GalleryButton"),
            "shopButton": hud_ref("BottomBar/ShopButton"),
            "shopButtonEffect": hud_ref("BottomBar/ShopButton/Effect"),
            "questsButtonNotifier": hud_ref("BottomBar/QuestsButton/Notifier"),
            "galleryButtonNotifier": hud_ref("BottomBar/GalleryButton/Notifier"),
            "shopButtonNotifier": hud_ref("BottomBar/ShopButton/Notifier"),
            "upgradeButton": upgrade_node, "upgradeButtonEffect": upgrade("Effect"),
            "upgradeButtonBackground": upgrade_node,
            "upgradeButtonActiveBackground": UPGRADE_ACTIVE,
            "upgradeButtonInActiveBackground": UPGRADE_INACTIVE, "costContainer": upgrade("Cost"),
            "readyGo": upgrade("Ready"), "timerContainer": upgrade("Timer"),
            "timerFill": upgrade("Timer/Fill"), "upgradeTimeText": upgrade("Timer/Text")}}],
        sides + [upgrade_button])
    hud = stretched("HUD", [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.HUD", "fields": {
            "updateToTreeLevelText": hud_ref("TopBar/TreeLevel/Text"),
            "topBarBackground": hud_ref("TopBar"),
            "wateringBackground": hud_ref("WateringBackground"),
            "bottomBar": hud_ref("BottomBar"),
            "waterBarContainer": hud_ref("TopBar/WaterBar"),
            "treeLevelContainer": hud_ref("TopBar/TreeLevel"),
            "ecoCurrencyContainer": hud_ref("TopBar/Eco"),
            "goldenAcornCurrencyContainer": hud_ref("TopBar/Acorns"),
            "backButton": hud_ref("BackButton"),
            "settingsButton": hud_ref("SettingsButton"),
            "buyEcoButton": hud_ref("TopBar/Eco/BuyButton"),
            "buyGoldenAcornsButton": hud_ref("TopBar/Acorns/BuyButton"),
            "zenModeButton": hud_ref("ZenButton"),
            "zenModeNormalSprite": ICONS + "RoundZen",
            "zenModeDisabledSprite": ICONS + "RoundZenDisabled",
            "activeBoosterDisplayContainer": hud_ref("Boosts"),
            "fireflyDisplayContainer": hud_ref("Fireflies")}}], [
        top("WateringBackground", 0, 150, [540, 60], [image(PANEL)], active=False),
        top_bar,
        # On the top bar's backdrop, left of the water bar: full-screen menus begin below it.
        round_button("BackButton", -234, 150, "RoundBack", 56),
        round_button("SettingsButton", 220, 200, "RoundGear"),
        # The HUD swaps the zen button's own picture (usable or not), so its press darkens it
        # through a round veil instead of a pressed drawing.
        top("ZenButton", 220, 280, [64, 64], [sprite(ICONS + "RoundZen"), {
            "class": "Engine.UI.Button", "fields": {
                "m_Transition": "SpriteSwap", "m_TargetGraphic": hud_ref("ZenButton/Veil"),
                "m_SpriteState": {"m_PressedSprite": ICONS + "ShadeRound"}}}], [
            stretched("Veil", [sprite(FRAMES + "Clear", raycast=False)])]),
        booster_list(),
        firefly_content.hud_display(sys.modules[__name__]),
        bottom_bar])
    return stretched("Menus", [{"class": "Quarn.MenuManager",
                                "fields": system_dialog_manager_fields()}],
                     [hud] + system_dialog_nodes())


def signifiers():
    # The copy rises and shrinks away by its clip, then goes back to the pool.
    archetype = centred("Signifier", 0, [160, 40], [
        {"class": "Engine.Animation", "fields": {
            "m_Animation": settings_menus.SIGNIFIER_CLIP, "m_PlayAutomatically": True}},
        {"class": "Orlin.UI.Signifier", "fields": {
            "amountText": {"$ref": "Canvas/SafeArea/Signifiers/Signifier/Text"},
            "animationComponent": {"$ref": "Canvas/SafeArea/Signifiers/Signifier"},
            "offset": [0, 40, 0]}}], [
        stretched("Text", [plain_text(30, bold=True)])], active=False)
    return stretched("Signifiers", [{"class": "Orlin.UI.SignifierContainer", "fields": {
        "signifierArchetype": {"$ref": "Canvas/SafeArea/Signifiers/Signifier"}}}], [archetype])


# The tree-upgrade list's row backgrounds: passed or current, later, next.
ROW_ACTIVE, ROW_INACTIVE, ROW_NEXT = (FRAMES + "RowActive", FRAMES + "RowInactive",
                                     FRAMES + "RowNext")
ROW_SIZE = [480, 96]
# The texts of the seed choice and the tree-upgrade menus: key -> (de, en, fr, it).
TREE_MENU_TEXTS = {
    "CHOOSE_SEED_TITLE": ("Wähle deinen Samen", "Choose your seed", "Choisis ta graine",
                          "Scegli il tuo seme"),
    "CHOOSE_SEED_PLANT": ("Pflanzen", "Plant", "Planter", "Pianta"),
    "TREE_UPGRADE_TITLE": ("Baumstufen", "Tree levels", "Niveaux de l'arbre",
                           "Livelli dell'albero"),
    "TREE_UPGRADE_NEW_SOCKET": ("Neuer Platz", "New spot", "Nouvel emplacement", "Nuovo posto"),
    "TREE_UPGRADE_PAYMENT_FAILED": (
        "Die Zahlung wurde nicht angenommen. Bitte versuche es später noch einmal.",
        "The payment was not accepted. Please try again later.",
        "Le paiement n'a pas été accepté. Réessaie plus tard.",
        "Il pagamento non è stato accettato. Riprova più tardi."),
    "UPGRADE_TREE_TITLE": ("Baum verbessern", "Upgrade the tree", "Améliorer l'arbre",
                           "Migliora l'albero"),
    "UPGRADE_TREE_ECO_LABEL": ("Ökopunkte/s", "Eco points/s", "Points éco/s", "Punti eco/s"),
    "UPGRADE_TREE_SOCKETS_LABEL": ("Plätze", "Spots", "Emplacements", "Posti"),
    "UPGRADE_TREE_ITEMS_LABEL": ("Habitate", "Habitats", "Habitats", "Habitat"),
}


def tree_menu_texts():
    for key, values in TREE_MENU_TEXTS.items():
        text(key, values)


def advanced_text(size, value=""):
    return {"class": "Quarn.AdvancedText", "fields": {
        "m_Text": value, "m_FontSize": size, "m_Alignment": 4, "raycastTarget": False}}


def tree_upgrade_row(name, kind, base, level_text=""):
    """One list row of `kind` (Basic, UnlockSocket, UnlockHabitat, Complete) whose node path
    is `base` + name: level number, eco points per second, progress bar, current-level marker
    and lock; the item kinds add the item's icon, frames and three animal-type icons."""
    path = base + name + "/"
    ref = lambda child: {"$ref": path + child}
    item = kind in ("UnlockHabitat", "Complete")
    fields = {"levelLabel": ref("Level"), "ecoGenLabel": ref("EcoGen"),
              "activeBG": ROW_ACTIVE, "inactiveBG": ROW_INACTIVE, "nextUpgradeBG": ROW_NEXT,
              "background": {"$ref": path[:-1]}, "progressFillImage": ref("Progress/Fill"),
              "currentLevelMarker": ref("CurrentMarker"), "lockIcon": ref("Lock")}
    children = [
        ui_node("Level", [0, 0.5], [0, 0.5], [50, 4], [80, 60], [plain_text(36, level_text, True)]),
        ui_node("EcoGen", [1, 0.5], [1, 0.5], [-80, 4], [140, 40], [plain_text(24)]),
        icon("EcoIcon", [1, 0.5], [-128, 4], [28, 28], "Eco"),
        ui_node("Progress", [0, 0], [1, 0], [0, 8], [-28, 10], [frame_image("Track")], [
            stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0}}])]),
        ui_node("CurrentMarker", [0, 0.5], [0, 0.5], [8, 0], [10, 70], [image(MARK)],
                active=False),
        icon("Lock", [0, 0.5], [50, 4], [48, 48], "Lock", active=False)]
    if kind in ("UnlockSocket", "Complete"):
        children.append(ui_node("Socket", [0.5, 0.5], [0.5, 0.5], [-40, 24], [200, 30], [
            plain_text(20), {"class": "Orlin.GameLogic.LocalizeDefaultText",
                             "fields": {"locaKey": "TREE_UPGRADE_NEW_SOCKET"}}]))
    if item:
        fields.update({"animalTypeImages": [ref("Animals/Type%d" % i) for i in range(3)],
                       "itemImage": ref("ItemBackground/Item"),
                       "listItemBackground": ref("ItemBackground"),
                       "activeItemFrame": ref("ItemBackground/ActiveFrame"),
                       "inactiveItemFrame": ref("ItemBackground/InactiveFrame")})
        children += [
            ui_node("ItemBackground", [0.5, 0.5], [0.5, 0.5], [40, -4], [72, 72],
                    [sprite(FRAMES + "Slot", sliced=True)], [
                stretched("ActiveFrame", [image([1, 1, 1, 0.25])], active=False),
                stretched("InactiveFrame", [image([0, 0, 0, 0.35])]),
                ui_node("Item", [0, 0], [1, 1], [0, 0], [-8, -8], [{
                    "class": "Engine.UI.Image", "enabled": False,
                    "fields": {"m_PreserveAspect": True, "raycastTarget": False}}])]),
            ui_node("Animals", [0.5, 0.5], [0.5, 0.5], [-70, -22], [120, 32], [], [
                ui_node("Type%d" % i, [0.5, 0.5], [0.5, 0.5], [-40 + 40 * i, 0], [30, 30],
                        [sprite(None, raycast=False, m_PreserveAspect=True)], active=False)
                for i in range(3)])]
    return ui_node(name, [0.5, 1], [0.5, 1], [0, 0], ROW_SIZE, [
        sprite(ROW_INACTIVE, sliced=True),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": ROW_SIZE}},
        {"class": "Orlin.UI.%sTreeUpgradeListItem" % kind, "fields": fields}], children)


def scroll_list(name, base, y_top, y_bottom, content_children, horizontal=False):
    """A masked scroll view from `y_top` below the parent's top to `y_bottom` above its
    bottom, its content laid out in a column (or a row) and sized to fit."""
    path = base + name + "/Content"
    group = "Engine.UI.HorizontalLayoutGroup" if horizontal else "Engine.UI.VerticalLayoutGroup"
    content = ui_node("Content", [0, 1], [1, 1], [0, 0], [0, 0], [
        {"class": group, "fields": {"m_Spacing": 10, "m_ChildAlignment": 1,
                                    "m_Padding": {"m_Left": 0, "m_Right": 0, "m_Top": 10,
                                                  "m_Bottom": 10}}},
        {"class": "Engine.UI.ContentSizeFitter", "fields": {
            "m_VerticalFit": 0 if horizontal else 2, "m_HorizontalFit": 2 if horizontal else 0}}],
        content_children)
    content["rectTransform"]["pivot"] = [0.5, 1]
    if horizontal:
        # A row of tiles fills the view's height, centred.
        content["rectTransform"].update({"anchorMin": [0, 0], "pivot": [0.5, 0.5]})
        content["components"][0]["fields"]["m_ChildAlignment"] = 4
        del content["components"][1]
    node = ui_node(name, [0, 0], [1, 1], [0, (y_bottom - y_top) / 2], [0, -(y_top + y_bottom)], [
        image([0, 0, 0, 0.2]), {"class": "Engine.UI.RectMask2D"},
        {"class": "Engine.UI.ScrollRect", "fields": {
            "m_Content": {"$ref": path}, "m_Horizontal": horizontal,
            "m_Vertical": not horizontal, "m_MovementType": 2,
            # A wheel notch moves a desktop player's list by about a row's third.
            "m_ScrollSensitivity": 30}}], [content])
    return node


def choose_seed_menu():
    """The seed choice a new player starts on: full screen over the HUD, one seed tile per
    tree row of the game data (every tile plants the current tree)."""
    base = MENUS_PATH + "ChooseSeedMenu/"
    tile_path = base + "Seeds/Content/Seed_%d/" % TREE_ID
    tile = centred("Seed_%d" % TREE_ID, 0, [300, 420], [
        frame_image("Panel"), dict(frame_button(), fields=dict(frame_button()["fields"], m_OnClick=[
            {"target": {"$ref": tile_path[:-1]}, "method": "OnClick"}])),
        {"class": "Orlin.UI.ChooseSeedItem", "fields": {
            "header": {"$ref": tile_path + "Header"},
            "headerLatin": {"$ref": tile_path + "HeaderLatin"},
            "icon": {"$ref": tile_path + "Icon"}}}], [
        label("Header", 160, [280, 50], 34, "SEED_TREE_NAME_%d" % TREE_ID),
        label("HeaderLatin", 118, [280, 36], 22, text="Quercus robur"),
        centred("Icon", 0, [180, 180], [sprite(ICONS + "Seed", raycast=False,
                                               m_PreserveAspect=True)]),
        centred("PlantButton", -150, [220, 64], [frame_image("Button", raycast=False)], [
            label("Label", 0, [220, 64], 28, "CHOOSE_SEED_PLANT")])])
    tile["components"][0]["fields"]["raycastTarget"] = True
    tile["components"].append({"class": "Engine.UI.LayoutElement",
                               "fields": {"m_Preferred": [300, 420]}})
    seeds = scroll_list("Seeds", base, 260, 160, [tile], horizontal=True)
    return stretched("ChooseSeedMenu", [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.ChooseSeedMenu", "fields": {
            "tutorialStep": tutorial_content.step_ref("Intro"),
            "scrollRect": {"$ref": base + "Seeds"},
            "contentPanel": {"$ref": base + "Seeds/Content"},
            "targetToSnap": {"$ref": base + "Seeds/Content/Seed_%d" % TREE_ID}}}], [
        stretched("Background", [backdrop()]),
        top("Title", 0, 150, [500, 80], [plain_text(44, bold=True), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "CHOOSE_SEED_TITLE"}}]),
        seeds], active=False)


def tree_upgrade_menu():
    """The tree-upgrade menu below the HUD's top bar: the list of levels (level 1 fixed, the
    others copied from the four row templates), the upgrade button with its price, acorn
    price, countdown and ready label, and the message of a refused acorn payment."""
    base = MENUS_PATH + "TreeUpgradeMenu/"
    ref = lambda child: {"$ref": base + child}
    button_path = "UpgradeButton/"
    templates = stretched("Templates", [], [
        tree_upgrade_row(kind, kind, base + "Templates/")
        for kind in ("Basic", "UnlockSocket", "UnlockHabitat", "Complete")], active=False)
    rows = scroll_list("List", base, 70, 170, [
        tree_upgrade_row("Level1", "Basic", base + "List/Content/", "1")])
    menu_press = pressable(base + "UpgradeButton")
    upgrade_button = bottom("UpgradeButton", 0, 80, [300, 120], [
        sprite(UPGRADE_ACTIVE, sliced=True),
        dict(menu_press[0], fields=dict(menu_press[0]["fields"], m_OnClick=[
            {"target": ref("UpgradeButton"), "method": "OnUpgradeClicked"}])),
        {"class": "Orlin.UI.UpgradeButton", "fields": {
            "button": ref("UpgradeButton"), "maxedSprite": UPGRADE_INACTIVE,
            "costsText": ref(button_path + "Cost/Text")}}], [
        top("Buy", 0, 30, [280, 44], [plain_text(28), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "BUTTON_UPGRADE_LABEL"}}]),
        ui_node("Cost", [0, 0], [1, 0], [0, 34], [0, 50], [], [
            icon("Icon", [0.5, 0.5], [-70, 0], [40, 40], "Eco"),
            stretched("Text", [advanced_text(30)])]),
        ui_node("Acorns", [1, 1], [1, 1], [-40, -24], [84, 40], [frame_image("Counter")], [
            icon("Icon", [0, 0.5], [16, 0], [32, 32], "Acorn"),
            ui_node("Text", [0, 0], [1, 1], [14, 0], [-28, 0], [advanced_text(24)])],
                active=False),
        ui_node("Ready", [0, 0], [1, 0], [0, 34], [0, 50], [plain_text(30), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "BOTTOM_BAR_READY"}}], active=False),
        ui_node("Timer", [0, 0], [1, 0], [0, 40], [0, 70], [], [
            ui_node("Fill", [0, 0], [1, 0], [0, 6], [-30, 10], [{
                "class": "Engine.UI.Image", "fields": {
                    "color": WATER, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 1}}]),
            stretched("Text", [advanced_text(30)])], active=False),
        icon("Effect", [1, 1], [-10, -10], [28, 28], "StarGold", active=False),
        menu_press[1]])
    # From the bottom edge (the bottom bar is hidden while it shows) up to the top bar's
    # backdrop, which ends 180 units below the top.
    return ui_node("TreeUpgradeMenu", [0, 0], [1, 1], [0, -90], [0, -180], [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.TreeUpgradeMenu", "fields": {
            "treeUpgradeMenuTutorial": tutorial_content.step_ref("TreeUpgradeMenu"),
            "tutorialSteps": [tutorial_content.step_ref(n) for n in
                              tutorial_content.TREE_UPGRADE_STEPS],
            "basicListItem": ref("Templates/Basic"),
            "socketListItem": ref("Templates/UnlockSocket"),
            "habitatListItem": ref("Templates/UnlockHabitat"),
            "completeListItem": ref("Templates/Complete"),
            "listObject": ref("List/Content"),
            "firstLevelEcoGenLabel": ref("List/Content/Level1/EcoGen"),
            "scrollRect": ref("List"), "contentPanel": ref("List/Content"),
            "upgradeButton": ref("UpgradeButton"),
            "costContainer": ref(button_path + "Cost"),
            "acornContainer": ref(button_path + "Acorns"),
            "acornCostsText": ref(button_path + "Acorns/Text"),
            "buyTextGo": ref(button_path + "Buy"), "readyGo": ref(button_path + "Ready"),
            "upgradeButtonEffect": ref(button_path + "Effect"),
            "upgradeExplosionEffect": ref("Explosion"),
            "timerContainer": ref(button_path + "Timer"),
            "timerFill": ref(button_path + "Timer/Fill"),
            "upgradeTimeText": ref(button_path + "Timer/Text"),
            "paymentFailedMessage": ref("PaymentFailed")}}], [
        stretched("Background", [backdrop()]),
        top("Title", 0, 35, [500, 60], [plain_text(36, bold=True), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "TREE_UPGRADE_TITLE"}}]),
        rows, templates, upgrade_button,
        bottom("Explosion", 0, 80, [340, 160], [image([1, 0.95, 0.6, 0.35])], active=False),
        bottom("PaymentFailed", 0, 150, [460, 70], [image(DARK_PANEL)], [
            stretched("Text", [plain_text(22), {
                "class": "Orlin.GameLogic.LocalizeDefaultText",
                "fields": {"locaKey": "TREE_UPGRADE_PAYMENT_FAILED"}}])], active=False)],
        active=False)


# The texts of the quests menu: key -> (de, en, fr, it).
QUEST_MENU_TEXTS = {
    "QUEST_MENU_ACHIEVEMENTS": ("Erfolge", "Achievements", "Succès", "Obiettivi"),
    "QUEST_MENU_TASKS": ("Aufgaben", "Tasks", "Tâches", "Compiti"),
    "QUEST_MENU_DAILY": ("Täglich", "Daily", "Quotidiennes", "Giornalieri"),
    "QUEST_MENU_WEEKLY": ("Wöchentlich", "Weekly", "Hebdomadaires", "Settimanali"),
    "QUEST_MENU_CLAIM": ("Abholen", "Claim", "Récupérer", "Riscuoti"),
    "QUEST_MENU_DONE": ("Erledigt", "Done", "Terminé", "Fatto"),
    "QUEST_MENU_ACHIEVEMENTS_HINT": ("Erreiche Ziele und verdiene goldene Eicheln.",
                                     "Reach goals to earn golden acorns.",
                                     "Atteins des objectifs pour gagner des glands dorés.",
                                     "Raggiungi obiettivi per guadagnare ghiande d'oro."),
}
TASK_ROW_SIZE = [480, 100]
ACHIEVEMENT_ROW_SIZE = [480, 120]
# Every star holder has a star per level of the longest achievement.
ACHIEVEMENT_STARS = max(len(levels) for _, _, levels, _, _ in ACHIEVEMENTS)
# A claimed star's pop: up to 1.6 times its size and back in 0.4 s.
STAR_POP = "Animations/StarPop"


def star_pop_clip():
    keys = [[0, 1, 0, 0], [0.15, 1.6, 0, 0], [0.4, 1, 0, 0]]
    return {"curves": [{"property": "localScale." + axis, "keys": keys} for axis in "xyz"]}


def quest_menu_texts():
    for key, values in QUEST_MENU_TEXTS.items():
        text(key, values)


def localized(font_size, key, bold=False):
    return [plain_text(font_size, bold=bold),
            {"class": "Orlin.GameLogic.LocalizeDefaultText", "fields": {"locaKey": key}}]


def task_entry(path):
    """The task row template at `path`: name and description, the golden-acorn reward, a
    progress bar while the task runs, the collect button once it is done, a check once it is
    claimed."""
    ref = lambda child: {"$ref": path + "/" + child}
    name = path.rsplit("/", 1)[1]
    return ui_node(name, [0.5, 1], [0.5, 1], [0, 0], TASK_ROW_SIZE, [
        sprite(ROW_INACTIVE, sliced=True),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": TASK_ROW_SIZE}},
        {"class": "Orlin.UI.TaskEntry", "fields": {
            "collectButton": ref("Collect"), "taskName": ref("Name"),
            "taskDescription": ref("Description"), "taskRewardValue": ref("Reward/Text"),
            "taskProgressBar": ref("Progress"), "whiteCheckmark": ref("WhiteCheck"),
            "greenCheckmark": ref("GreenCheck"), "claimRewardVisualization": ref("Collect"),
            "activeRewardPanel": ref("Reward"), "claimedTaskVisualisations": [ref("Claimed")],
            "claimRewardVFX": ref("Effect")}}], [
        ui_node("Name", [0, 1], [0, 1], [170, -20], [320, 32],
                [dict(advanced_text(24), fields=dict(advanced_text(24)["fields"], m_Alignment=3))]),
        ui_node("Description", [0, 1], [0, 1], [170, -50], [320, 28],
                [dict(advanced_text(18), fields=dict(advanced_text(18)["fields"], m_Alignment=3))]),
        ui_node("Progress", [0, 0], [0, 0], [170, 20], [320, 20], [
            frame_image("Track"), {"class": "Orlin.UI.ProgressBar", "fields": {
                "progressFill": ref("Progress/Fill"), "progressText": ref("Progress/Text")}}], [
            stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0}}]),
            stretched("Text", [advanced_text(14)])]),
        ui_node("WhiteCheck", [1, 0.5], [1, 0.5], [-130, 0], [32, 32], [
            sprite(ICONS + "Check", raycast=False, m_PreserveAspect=True,
                   color=[0.2, 0.2, 0.2, 0.6])]),
        ui_node("GreenCheck", [1, 0.5], [1, 0.5], [-130, 0], [36, 36], [
            sprite(ICONS + "Check", raycast=False, m_PreserveAspect=True,
                   color=[0.4, 0.95, 0.4, 1])], active=False),
        ui_node("Reward", [1, 0.5], [1, 0.5], [-55, 0], [90, 40], [frame_image("Counter")], [
            icon("Icon", [0, 0.5], [18, 0], [30, 30], "Acorn"),
            ui_node("Text", [0, 0], [1, 1], [14, 0], [-28, 0], [advanced_text(22)])]),
        ui_node("Collect", [1, 0.5], [1, 0.5], [-55, 0], [100, 56],
                [frame_image("Button"), frame_button()],
                [stretched("Label", localized(20, "QUEST_MENU_CLAIM", bold=True))], active=False),
        ui_node("Claimed", [1, 0.5], [1, 0.5], [-55, 0], [100, 56], [image([0, 0, 0, 0.35])], [
            stretched("Label", localized(20, "QUEST_MENU_DONE"))], active=False),
        icon("Effect", [1, 1], [-12, -12], [28, 28], "StarGold", active=False)])


def achievement_star(path, size, animated=True):
    """A star at `path` (white until its level is claimed, then golden) that pops when its
    level is claimed."""
    name = path.rsplit("/", 1)[1]
    components = [sprite(ICONS + "Star", raycast=False, m_PreserveAspect=True),
                  {"class": "Orlin.UI.AchievementRewardStar", "fields": {
                      "iconRef": {"$ref": path}, "whiteStar": ICONS + "Star",
                      "goldenStar": ICONS + "StarGold"}}]
    if animated:
        components.append({"class": "Engine.Animation", "fields": {
            "m_Animation": STAR_POP, "m_PlayAutomatically": False}})
    return ui_node(name, [0.5, 0.5], [0.5, 0.5], [0, 0], [size, size], components)


def star_holder(path, y):
    """The stars of the levels in a row, and the big star alone for a one-level achievement."""
    name = path.rsplit("/", 1)[1]
    stars = []
    for i in range(ACHIEVEMENT_STARS):
        star = achievement_star("%s/Star%d" % (path, i + 1), 24)
        star["rectTransform"]["anchoredPosition"] = [(i - (ACHIEVEMENT_STARS - 1) / 2) * 26, 0]
        stars.append(star)
    return ui_node(name, [0.5, 0.5], [0.5, 0.5], [0, y], [90, 30], [
        {"class": "Orlin.UI.AchievementRewardStarHolder", "fields": {
            "stars": [{"$ref": "%s/Star%d" % (path, i + 1)} for i in range(ACHIEVEMENT_STARS)],
            "bigStar": {"$ref": path + "/BigStar"}}}],
        stars + [achievement_star(path + "/BigStar", 34)])


def achievement_header(path):
    """The list's first row: what the achievements are for."""
    name = path.rsplit("/", 1)[1]
    return ui_node(name, [0.5, 1], [0.5, 1], [0, 0], [480, 50], [
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": [480, 50]}}], [
        stretched("Text", localized(22, "QUEST_MENU_ACHIEVEMENTS_HINT"))])


def achievement_entry(path):
    """The achievement row template at `path`: headline and description, a progress bar until
    the level is reached, then the claim button with a golden marker; on the right the level's
    golden acorns over the stars of the levels claimed, and the done text with every star
    golden once all levels are claimed."""
    ref = lambda child: {"$ref": path + "/" + child}
    name = path.rsplit("/", 1)[1]
    left = lambda text_size: dict(advanced_text(text_size), fields=dict(
        advanced_text(text_size)["fields"], m_Alignment=3))
    return ui_node(name, [0.5, 1], [0.5, 1], [0, 0], ACHIEVEMENT_ROW_SIZE, [
        sprite(ROW_INACTIVE, sliced=True),
        {"class": "Engine.UI.LayoutElement", "fields": {"m_Preferred": ACHIEVEMENT_ROW_SIZE}},
        {"class": "Orlin.UI.AchievementView", "fields": {
            "rewardView": ref("Reward"), "arrow": ref("Marker"), "header": ref("Header"),
            "contentText": ref("Description"), "doneText": ref("Done"),
            "progressBar": ref("Progress"), "claimButton": ref("Claim"),
            "claimButtonVisualization": ref("Claim")}}], [
        ui_node("Header", [0, 1], [0, 1], [170, -22], [320, 32], [left(24)]),
        ui_node("Description", [0, 1], [0, 1], [170, -58], [320, 40], [left(17)]),
        ui_node("Progress", [0, 0], [0, 0], [170, 22], [320, 20], [
            frame_image("Track"), {"class": "Orlin.UI.ProgressBar", "fields": {
                "progressFill": ref("Progress/Fill"), "progressText": ref("Progress/Text")}}], [
            stretched("Fill", [{"class": "Engine.UI.Image", "fields": {
                "color": MARK, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0}}]),
            stretched("Text", [advanced_text(14)])]),
        ui_node("Claim", [0, 0], [0, 0], [240, 24], [180, 36],
                [frame_image("ButtonGold")],
                [stretched("Label", localized(20, "QUEST_MENU_CLAIM", bold=True))],
                active=False),
        dict(achievement_star(path + "/Marker", 28, animated=False),
             rectTransform=dict(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0.5, 0.5],
                                anchoredPosition=[350, 24], sizeDelta=[28, 28])),
        ui_node("Done", [0, 0], [0, 0], [170, 22], [320, 28], localized(20, "QUEST_MENU_DONE", True),
                active=False),
        ui_node("Reward", [1, 0.5], [1, 0.5], [-60, 0], [100, 100], [
            {"class": "Orlin.UI.AchievementRewardView", "fields": {
                "progressStarHolder": ref("Reward/ProgressStars"),
                "doneStarHolder": ref("Reward/DoneStars"),
                "progressRewardHolder": ref("Reward/Amount"),
                "currentReward": ref("Reward/Amount/Text")}}], [
            ui_node("Amount", [0.5, 0.5], [0.5, 0.5], [0, 18], [90, 40], [frame_image("Counter")], [
                icon("Icon", [0, 0.5], [18, 0], [30, 30], "Acorn"),
                ui_node("Text", [0, 0], [1, 1], [14, 0], [-28, 0], [advanced_text(22)])]),
            star_holder(path + "/Reward/ProgressStars", -24),
            star_holder(path + "/Reward/DoneStars", 0)])])


def achievement_list(page):
    """The scrolling list of the achievements page: rows as wide as the task rows, centred."""
    node = scroll_list("List", page, 10, 10, [])
    margin = (SCREEN[0] - ACHIEVEMENT_ROW_SIZE[0]) // 2
    node["children"][0]["components"][0]["fields"]["m_Padding"].update(
        {"m_Left": margin, "m_Right": margin})
    return node


def quest_menu():
    """The quests menu below the HUD's top bar: two tab buttons with their badges, the
    achievements page and the tasks page (daily and weekly rows with their countdowns)."""
    base = MENUS_PATH + "QuestMenu/"
    ref = lambda child: {"$ref": base + child}
    tasks = base + "Pages/Tasks/"

    def tab(name, x, key, method):
        return ui_node(name, [0.5, 1], [0.5, 1], [x, -35], [230, 60], [
            frame_image("Button"), dict(frame_button(), fields=dict(
                frame_button()["fields"], m_OnClick=[{"target": {"$ref": base[:-1]}, "method": method}]))], [
            stretched("Label", localized(26, key, bold=True)),
            icon("Notifier", [1, 1], [-8, -8], [26, 26], "Notifier", active=False)])

    def section(name, y, key):
        return top(name, 0, y, [480, 40], [], [
            ui_node("Title", [0, 0.5], [0, 0.5], [110, 0], [220, 40], localized(26, key, True)),
            icon("Timer", [1, 0.5], [-200, 0], [26, 26], "Timer"),
            ui_node("Time", [1, 0.5], [1, 0.5], [-90, 0], [190, 40], [advanced_text(22)])])

    def container(name, y, rows):
        node = top(name, 0, y, [480, rows * 108], [
            {"class": "Engine.UI.VerticalLayoutGroup", "fields": {"m_Spacing": 8,
                                                                 "m_ChildAlignment": 1}}])
        node["rectTransform"]["pivot"] = [0.5, 1]
        node["rectTransform"]["anchoredPosition"] = [0, -y]
        return node

    task_page = stretched("Tasks", [{"class": "Orlin.UI.TaskView", "fields": {
        "tutorialStep": tutorial_content.step_ref("Tasks"),
        "entryBlueprint": ref("Templates/TaskEntry"),
        "dailyTaskContainer": {"$ref": tasks + "Daily"},
        "weeklyTaskContainer": {"$ref": tasks + "Weekly"},
        "dailyTaskTimer": {"$ref": tasks + "DailyHeader/Time"},
        "weeklyTaskTimer": {"$ref": tasks + "WeeklyHeader/Time"}}}], [
        section("DailyHeader", 10, "QUEST_MENU_DAILY"), container("Daily", 55, 3),
        section("WeeklyHeader", 390, "QUEST_MENU_WEEKLY"), container("Weekly", 435, 2)],
        active=False)
    achievements = base + "Pages/Achievements/"
    achievement_page = stretched("Achievements", [{"class": "Orlin.UI.AchievementsView", "fields": {
        "tutorialStep": tutorial_content.step_ref("Achievements"),
        "content": {"$ref": achievements + "List/Content"},
        "achievementHeader": ref("Templates/AchievementHeader"),
        "achievementView": ref("Templates/AchievementEntry")}}], [
        achievement_list(achievements)], active=False)
    pages = ui_node("Pages", [0, 0], [1, 1], [0, -40], [0, -80], [], [
        achievement_page, task_page])
    return ui_node("QuestMenu", [0, 0], [1, 1], [0, -90], [0, -180], [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.QuestMenu", "fields": {
            "toggleTransform": ref("Tabs"),
            "achievementsButtonNotifier": ref("Tabs/Achievements/Notifier"),
            "tasksButtonNotifier": ref("Tabs/Tasks/Notifier"),
            "tabs": [ref("Pages/Achievements"), ref("Pages/Tasks")]}}], [
        stretched("Background", [backdrop()]),
        stretched("Tabs", [], [tab("Achievements", -120, "QUEST_MENU_ACHIEVEMENTS",
                                   "ShowAchievementsTab"),
                               tab("Tasks", 120, "QUEST_MENU_TASKS", "ShowTasksTab")]),
        pages,
        stretched("Templates", [], [task_entry(base + "Templates/TaskEntry"),
                                    achievement_header(base + "Templates/AchievementHeader"),
                                    achievement_entry(base + "Templates/AchievementEntry")],
                  active=False)],
        active=False)


def upgrade_tree_menu():
    """The compact upgrade screen over the lower half: the tree level, eco points per second,
    sockets and habitats with the next level's gains (counted up after an upgrade) and one
    upgrade button; a tap beside the panel acts as the HUD's back button."""
    base = MENUS_PATH + "UpgradeTreeMenu/"
    ref = lambda child: {"$ref": base + child}
    rows = [("Level", "TREE_LEVEL_LABEL", "CURRENCY"), ("Eco", "UPGRADE_TREE_ECO_LABEL", "CURRENCY"),
            ("Sockets", "UPGRADE_TREE_SOCKETS_LABEL", "CURRENCY"),
            ("Items", "UPGRADE_TREE_ITEMS_LABEL", "CURRENCY")]
    counters, fields = [], {}
    for i, (name, key, _) in enumerate(rows):
        path = "Panel/%s/" % name
        counters.append(top(name, 0, 110 + 62 * i, [480, 56], [
            frame_image("Counter"), {"class": "Orlin.UI.UITextCounterElement", "fields": {
                "currentValueText": ref(path + "Value"),
                "upgradedValueText": ref(path + "Gain/Text")}}], [
            ui_node("Label", [0, 0.5], [0, 0.5], [110, 0], [200, 50], [plain_text(24), {
                "class": "Orlin.GameLogic.LocalizeDefaultText", "fields": {"locaKey": key}}]),
            ui_node("Value", [0.5, 0.5], [0.5, 0.5], [60, 0], [120, 50], [advanced_text(28)]),
            ui_node("Gain", [1, 0.5], [1, 0.5], [-60, 0], [100, 44], [frame_image("Button")], [
                stretched("Text", [advanced_text(24)])], active=False)]))
    for name, field in (("Level", "currentTreeLevel"), ("Eco", "currentEgoGen"),
                        ("Sockets", "currentSocketAmount"), ("Items", "currentItemAmount")):
        fields[field] = ref("Panel/%s/Value" % name)
    for name, field in (("Eco", "ecoGen"), ("Sockets", "socketAmount"), ("Items", "itemAmount")):
        fields[field + "DifferenceContainer"] = ref("Panel/%s/Gain" % name)
        fields[("egoGen" if name == "Eco" else field) + "Difference"] = ref("Panel/%s/Gain/Text" % name)
    fields.update({
        "syncTextCounter": ref("Panel"), "treeLevelCounterElement": ref("Panel/Level"),
        "ecoGenTextCounterElement": ref("Panel/Eco"),
        "socketAmountTextCounterElement": ref("Panel/Sockets"),
        "itemAmountTextCounterElement": ref("Panel/Items"),
        "menuBackground": ref("Background"), "upgradeButton": ref("Panel/UpgradeButton"),
        "treeUpgrader": ref("Panel/UpgradeButton")})
    button = bottom("UpgradeButton", 0, 60, [300, 90], [
        sprite(UPGRADE_ACTIVE, sliced=True), frame_button(),
        {"class": "Orlin.UI.UpgradeButton", "fields": {
            "button": ref("Panel/UpgradeButton"), "maxedSprite": UPGRADE_INACTIVE,
            "costsText": ref("Panel/UpgradeButton/Cost")}}], [
        stretched("Cost", [advanced_text(30)])])
    panel = ui_node("Panel", [0, 0], [1, 0.5], [0, 0], [0, 0], [
        frame_image("Panel"), {"class": "Orlin.UI.UISyncTextCounter"}], [
        top("Title", 0, 45, [480, 60], [plain_text(34, bold=True), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "UPGRADE_TREE_TITLE"}}])] + counters + [button])
    return stretched("UpgradeTreeMenu", [
        {"class": "Engine.CanvasGroup"},
        {"class": "Orlin.UI.UpgradeTreeMenu", "fields": fields}], [
        stretched("Background", [{"class": "Engine.UI.Image", "fields": {
            "color": [0, 0, 0, 0], "raycastTarget": True}}]), panel], active=False)


# The system dialogs and the game's splash screen: archetypes under archetypes/UI/, instanced
# below the game scene's menu manager. Each dialog fades in over a dark blocker while its panel
# pops up along an easing curve; the splash fades out to the HUD (or the seed choice).
MENUS_PATH = "Canvas/SafeArea/Menus/"
SPLASH = "OrlinSplashScreen"
SPLASH_LOGO = ICONS + "Logo"
CHAT_INVITATION_URL = "https://example.org/orlin/chat"
DIALOG_FADE_SECONDS = 0.25
BLOCKER = [0, 0, 0, 0.6]
# Showing runs a transition backwards, so the curve's dip just above 0 is the panel's overshoot
# right before it settles.
PANEL_POP_CURVE = {"keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": -0.1},
                            {"time": 1, "value": 1, "inTangent": 1.4}]}
DIALOG_TEXTS = {
    "RATE_ME_TITLE": ("Gefällt dir Orlin?", "Do you like Orlin?", "Tu aimes Orlin ?",
                      "Ti piace Orlin?"),
    "RATE_ME_TEXT": (
        "Dann bewerte uns bitte im Store. Das hilft uns sehr!",
        "Then please rate us in the store. It helps us a lot!",
        "Alors note-nous dans la boutique. Cela nous aide beaucoup !",
        "Allora valutaci nello store. Ci aiuta molto!"),
    "RATE_ME_BUTTON_RATE": ("Bewerten", "Rate now", "Noter", "Valuta"),
    "RATE_ME_BUTTON_LATER": ("Später", "Later", "Plus tard", "Più tardi"),
    "RATE_ME_BUTTON_NEVER": ("Nie", "Never", "Jamais", "Mai"),
    "COMING_SOON_TITLE": ("Bald verfügbar", "Coming soon", "Bientôt disponible",
                          "Presto disponibile"),
    "COMING_SOON_TEXT": (
        "Daran arbeiten wir gerade. Schau bald wieder vorbei!",
        "We are working on this. Check back soon!",
        "Nous y travaillons. Reviens bientôt !",
        "Ci stiamo lavorando. Torna presto!"),
    "DISCLAIMER_TITLE": ("Hinweis", "Please note", "Remarque", "Nota"),
    "DISCLAIMER_TEXT": (
        "Orlin wird noch entwickelt. Erzähl uns im Spieler-Chat, was dir auffällt.",
        "Orlin is still being made. Tell us in the players' chat what you notice.",
        "Orlin est encore en développement. Dis-nous dans le chat des joueurs ce que tu remarques.",
        "Orlin è ancora in sviluppo. Raccontaci nella chat dei giocatori cosa noti."),
    "END_GAME_TITLE": ("Geschafft!", "You made it!", "Bravo !", "Ce l'hai fatta!"),
    "END_GAME_TEXT": (
        "Dein Baum hat die höchste Stufe erreicht. Neue Stufen folgen bald.",
        "Your tree has reached the highest level. New levels are coming soon.",
        "Ton arbre a atteint le niveau le plus haut. De nouveaux niveaux arrivent bientôt.",
        "Il tuo albero ha raggiunto il livello più alto. Nuovi livelli arriveranno presto."),
    "DIALOGUE_CLOSE_BUTTON": ("OK", "OK", "OK", "OK"),
    "DIALOGUE_CONNECT_BUTTON": ("Zum Spieler-Chat", "Join the players' chat",
                                "Rejoindre le chat", "Entra nella chat"),
    "SPLASH_TAGLINE": ("Lass einen Baum wachsen und begrüße seine Besucher.",
                       "Grow a tree and welcome its visitors.",
                       "Fais pousser un arbre et accueille ses visiteurs.",
                       "Fai crescere un albero e accogli i suoi visitatori."),
}


def system_dialog_texts():
    for key, values in DIALOG_TEXTS.items():
        text(key, values)


def fade(seconds):
    return {"class": "Quarn.CanvasGroupAlphaTransition", "fields": {"time": seconds, "alpha": 0.0}}


def dialog_button(name, x, y, loca_key, width=200, active=True):
    """A tappable panel button: an image the dialog listens to (through its node) or a button."""
    return ui_node(name, [0.5, 0.5], [0.5, 0.5], [x, y], [width, 64], [
        frame_image("Button"), frame_button()],
        [label("Label", 0, [width, 64], 24, loca_key)], active)


def panel_pop(shrink=0.15):
    """A dialog panel's transition: it pops up from `shrink` smaller and shrinks away."""
    return {"class": "Quarn.ScaleTransition", "fields": {
        "scale": [-shrink, -shrink, 0], "time": DIALOG_FADE_SECONDS,
        "easeIn": "AnimationCurve", "easeInAnimationCurve": PANEL_POP_CURVE, "easeOut": "QuadIn"}}


def dialog_archetype(name, cls, title, body, buttons, fields):
    """A dialog's document: root with its fade and the dialog, a blocker, a panel with a title,
    a text and the buttons; `fields` are the dialog's settings (paths below the root)."""
    ref = lambda path: {"$ref": name + "/" + path}
    values = {"blocker": ref("Blocker")}
    values.update({k: ref(v) if isinstance(v, str) and v.startswith("Panel/") else v
                   for k, v in fields.items()})
    panel = centred("Panel", 0, [460, 420], [frame_image("Panel"), panel_pop()], [
        label("Title", 140, [420, 60], 34, title, bold=True),
        label("Text", 30, [420, 140], 24, body)] + buttons)
    root = stretched(name, [{"class": "Engine.CanvasGroup"}, fade(DIALOG_FADE_SECONDS),
                            {"class": cls, "fields": values}], [
        stretched("Blocker", [{"class": "Engine.UI.Image", "fields": {
            "color": BLOCKER, "raycastTarget": True}}]), panel], active=False)
    return {"nodes": [root]}


SYSTEM_DIALOGS = ["RateMeDialogue", "ComingSoonDialogue", "DisclaimerDialogue", "EndGameDialogue",
                  "OfflineScoreDialogue"]


# The return dialogs' texts: key -> (de, en, fr, it).
RETURN_DIALOG_TEXTS = {
    "DIALOGUE_OFFLINE_SCORE_TITLE": ("Willkommen zurück!", "Welcome back!", "Bon retour !",
                                     "Bentornato!"),
    "DIALOGUE_OFFLINE_SCORE_TEXT": ("Während du weg warst, hat dein Baum gesammelt:",
                                    "While you were away, your tree collected:",
                                    "Pendant ton absence, ton arbre a récolté :",
                                    "Mentre eri via, il tuo albero ha raccolto:"),
    "DIALOGUE_OFFLINE_SCORE_INCREASED_VALUE_LABEL": ("Mehr für dich!", "More for you!",
                                                     "Encore plus pour toi !", "Ancora di più!"),
    "DIALOGUE_OFFLINE_SCORE_COLLECT": ("Einsammeln", "Collect", "Récolter", "Raccogli"),
}


def return_dialog_texts():
    for key, values in RETURN_DIALOG_TEXTS.items():
        text(key, values)


def offline_score_dialog():
    """The offline score: the amount under the title, a video button that multiplies it, an
    acorn button with its price that triples it, and the collect button (the close button).
    The dialog has no blocker: collecting is the way out."""
    name = "OfflineScoreDialogue"
    ref = lambda path: {"$ref": name + "/" + path}
    panel = centred("Panel", 0, [460, 460], [frame_image("Panel"), panel_pop()], [
        centred("Title", 170, [420, 60], [dict(advanced_text(34), fields=dict(
            advanced_text(34)["fields"], m_Font=BOLD)), {
            "class": "Orlin.GameLogic.LocalizeDefaultText",
            "fields": {"locaKey": "DIALOGUE_OFFLINE_SCORE_TITLE"}}]),
        label("Text", 110, [420, 60], 22, "DIALOGUE_OFFLINE_SCORE_TEXT"),
        centred("Amount", 45, [300, 64], [frame_image("Counter")], [
            icon("Icon", [0, 0.5], [36, 0], [44, 44], "Eco"),
            ui_node("Text", [0, 0], [1, 1], [24, 0], [-60, 0], [advanced_text(36)])]),
        centred("Bonus", -45, [420, 72], [{"class": "Engine.UI.HorizontalLayoutGroup",
                                          "fields": {"m_Spacing": 20, "m_ChildAlignment": 4}}], [
            ui_node("VideoButton", [0.5, 0.5], [0.5, 0.5], [0, 0], [180, 72],
                    [frame_image("Button"), frame_button()], [
                icon("Icon", [0, 0.5], [40, 0], [44, 44], "Video"),
                ui_node("Label", [0, 0], [1, 1], [30, 0], [-60, 0], [plain_text(30, "x2", True)])]),
            ui_node("TripleButton", [0.5, 0.5], [0.5, 0.5], [0, 0], [180, 72],
                    [frame_image("ButtonGold"), swap_button(FRAMES + "ButtonGold")], [
                ui_node("Label", [0, 0.5], [0, 0.5], [45, 0], [70, 60], [plain_text(30, "x3", True)]),
                icon("Icon", [1, 0.5], [-70, 0], [36, 36], "Acorn"),
                ui_node("Cost", [1, 0.5], [1, 0.5], [-30, 0], [50, 60], [advanced_text(26)])])]),
        dialog_button("CollectButton", 0, -160, "DIALOGUE_OFFLINE_SCORE_COLLECT", 300)])
    fields = {"closeButton": ref("Panel/CollectButton"),
              "doubleRewardButton": ref("Panel/Bonus/VideoButton"),
              "tripleRewardButton": ref("Panel/Bonus/TripleButton"),
              "headerText": ref("Panel/Title"), "rewardAmountText": ref("Panel/Amount/Text"),
              "costsText": ref("Panel/Bonus/TripleButton/Cost"),
              "disabledTripleRewardButtonSprite": FRAMES + "ButtonLocked",
              "tutorialStep": {"$ref": name + "/OfflineBonus",
                               "component": "IntroToOfflineBonusStep"}}
    root = stretched(name, [{"class": "Engine.CanvasGroup"}, fade(DIALOG_FADE_SECONDS),
                            {"class": "Orlin.GameLogic.OfflineScoreDialogue", "fields": fields}], [
        stretched("Shade", [{"class": "Engine.UI.Image", "fields": {
            "color": BLOCKER, "raycastTarget": True}}]), panel,
        tutorial_content.step_node("OfflineBonus")], active=False)
    return {"nodes": [root]}


def system_dialog_archetypes():
    """(path below content/, document) of the dialogs and the splash."""
    docs = {}
    docs["RateMeDialogue"] = dialog_archetype(
        "RateMeDialogue", "Orlin.GameLogic.RateMeDialogue", "RATE_ME_TITLE", "RATE_ME_TEXT", [
            dialog_button("RateButton", 0, -70, "RATE_ME_BUTTON_RATE", 300),
            # "Later" takes the whole row until "never" joins it.
            centred("Choices", -150, [420, 64], [{"class": "Engine.UI.HorizontalLayoutGroup",
                                                  "fields": {"m_Spacing": 20}}], [
                dialog_button("LaterButton", 0, 0, "RATE_ME_BUTTON_LATER"),
                dialog_button("NeverButton", 0, 0, "RATE_ME_BUTTON_NEVER", active=False)])],
        {"rateButton": "Panel/RateButton", "rateLaterButton": "Panel/Choices/LaterButton",
         "rateNeverButton": "Panel/Choices/NeverButton"})
    docs["ComingSoonDialogue"] = dialog_archetype(
        "ComingSoonDialogue", "Orlin.GameLogic.ComingSoonDialogue", "COMING_SOON_TITLE",
        "COMING_SOON_TEXT", [dialog_button("CloseButton", 0, -120, "DIALOGUE_CLOSE_BUTTON")],
        {"closeButton": "Panel/CloseButton", "buttonSfx": "BUTTON"})
    for name, title, body in (("DisclaimerDialogue", "DISCLAIMER_TITLE", "DISCLAIMER_TEXT"),
                              ("EndGameDialogue", "END_GAME_TITLE", "END_GAME_TEXT")):
        docs[name] = dialog_archetype(
            name, "Orlin.GameLogic." + name, title, body, [
                dialog_button("ConnectButton", 0, -70, "DIALOGUE_CONNECT_BUTTON", 320),
                dialog_button("CloseButton", 0, -150, "DIALOGUE_CLOSE_BUTTON")],
            {"closeButton": "Panel/CloseButton", "connectButton": "Panel/ConnectButton",
             "chatInvitationUrl": CHAT_INVITATION_URL, "buttonSfx": "BUTTON"})
    splash = stretched(SPLASH, [
        {"class": "Engine.CanvasGroup"}, fade(0.4),
        {"class": "Orlin.GameLogic.OrlinSplashScreen", "fields": {"duration": 3.0}},
        backdrop()], [
        centred("Logo", 150, [128, 160], [{"class": "Engine.UI.Image", "fields": {
            "m_Sprite": SPLASH_LOGO, "raycastTarget": False}}]),
        label("Title", -20, [500, 120], 96, text="Orlin", bold=True),
        label("Tagline", -130, [460, 100], 28, "SPLASH_TAGLINE")])
    docs["OfflineScoreDialogue"] = offline_score_dialog()
    result = [("archetypes/UI/Dialogs/%s.json" % n, docs[n]) for n in SYSTEM_DIALOGS]
    result.append(("archetypes/UI/%s.json" % SPLASH, {"nodes": [splash]}))
    return result


def system_dialog_nodes():
    """The splash, the dialogs and the input blocker as instances below the menu manager."""
    nodes = [{"archetype": "UI/" + SPLASH, "overrides": [{
        "component": "Orlin.GameLogic.OrlinSplashScreen",
        "fields": {"nextMenu": {"$ref": MENUS_PATH + "HUD"}}}]}]
    nodes += [{"archetype": "UI/Dialogs/" + n} for n in SYSTEM_DIALOGS]
    nodes.append({"archetype": "UI/InputBlocker"})
    return nodes


def system_dialog_manager_fields():
    """The menu manager starts with the splash and knows the dialogs and the blocker."""
    return {"startMenu": SPLASH,
            "modalDialogs": [{"$ref": MENUS_PATH + n} for n in SYSTEM_DIALOGS],
            "inputBlocker": {"$ref": MENUS_PATH + "InputBlocker"}}


SKY = [0.62, 0.80, 0.95, 1]


def world_hints_then_menus():
    """What points into the world (floating amounts, the edge arrows, the onboarding's fingers)
    draws under every menu; the tutorial's advisor over them."""
    notifiers, onboarding, tutorial = tutorial_content.nodes(sys.modules[__name__])
    return [signifiers(), notifiers, onboarding, game_menus(), tutorial]


def game_scene():
    # Portrait phones match the reference width (the HUD's rows always fit across); the fitter
    # switches to Expand for tall phones and tablets.
    canvas = {"name": "Canvas", "rectTransform": {}, "components": [
        {"class": "Engine.Canvas", "fields": {"renderMode": 0}},
        {"class": "Engine.UI.CanvasScaler", "fields": {
            "uiScaleMode": 1, "referenceResolution": list(SCREEN), "matchWidthOrHeight": 0}},
        {"class": "Engine.UI.GraphicRaycaster"},
        {"class": "Orlin.UI.UIAspectRatioFitter", "fields": {"canvasScaler": {"$ref": "Canvas"}}}],
        "children": [stretched("SafeArea", [{"class": "Orlin.UI.SafeAreaAdjuster"}],
                               world_hints_then_menus())]}
    events = {"name": "EventSystem", "components": [
        {"class": "Engine.EventSystems.EventSystem"},
        {"class": "Engine.EventSystems.StandaloneInputModule"}]}
    # The world the tree grows in: the camera (its pose follows the tree's anchors once the tree
    # is built), the sun, the sky dome, the ground; the tree and its sockets come from the tree's bundle.
    world = [
        {"name": "WorldCamera", "tag": "MainCamera",
         "transform": {"position": [0, 0.9, -3.2], "rotation": [7, 0, 0]},
         "components": [{"class": "Camera", "fields": {
             "fieldOfView": 50, "clearFlags": 1, "backgroundColor": SKY}},
             {"class": "Orlin.GameLogic.AngleLookAtCameraController"},
             # Taps on world objects with colliders (the tree, its sockets).
             {"class": "Engine.EventSystems.PhysicsRaycaster"}]},
        {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"class": "Light", "fields": {"color": [1, 0.96, 0.88], "intensity": 1}}]},
        {"name": "Sky", "components": [
            {"class": "MeshFilter", "fields": {"sharedMesh": "Models/World/Sky.gltf#Mesh0"}},
            {"class": "MeshRenderer", "fields": {
                "sharedMaterial": "Models/World/Sky.gltf#Material0"}}]},
        # The sparkle a collected firefly leaves (moved to it and played by the fireflies).
        {"name": "fx_firefly_twirl", "components": [{"class": "Engine.ParticleSystem", "fields": {
            "duration": 0.3, "loop": False, "playOnAwake": False, "startLifetime": 0.8,
            "rateOverTime": 60, "startSpeed": 0.5, "startSize": 0.04,
            "startColor": [0.95, 1.0, 0.55, 1.0], "shapeAngle": 90, "shapeRadius": 0.05,
            "sizeOverLifetimeEnabled": True, "sizeOverLifetimeStart": 1.0,
            "sizeOverLifetimeEnd": 0.2}}]},
        # Sparks rising around the tree while a mythical creature boosts it.
        {"name": "MythicalBoosterEffect", "components": [
            {"class": "Orlin.GameLogic.MythicalBoosterEffect", "fields": {
                "boosterEffectObject": {"$ref": "MythicalBoosterEffect/Effect"}}}], "children": [
            {"name": "Effect", "active": False, "transform": {"rotation": [-90, 0, 0]},
             "components": [{"class": "Engine.ParticleSystem", "fields": {
                 "duration": 2, "loop": True, "playOnAwake": True, "startLifetime": 2.5,
                 "rateOverTime": 18, "startSpeed": 0.35, "startSize": 0.035,
                 "startColor": [0.88, 0.78, 1.0, 0.9], "shapeAngle": 12, "shapeRadius": 0.9,
                 "sizeOverLifetimeEnabled": True, "sizeOverLifetimeStart": 1.0,
                 "sizeOverLifetimeEnd": 0.3}}]}]},
        {"name": "Ground", "children": [{"name": "Grass", "components": [
            {"class": "MeshFilter", "fields": {"sharedMesh": "Models/World/Ground.gltf#Mesh0"}},
            {"class": "MeshRenderer", "fields": {
                "sharedMaterial": "Models/World/Ground.gltf#Material0"}}]}]},
    ]
    # The developer console with the cheat pages; off when enabled, as in the loading scene.
    console = {"name": "DeveloperConsole", "components": [
        {"class": "Quarn.DeveloperConsole.DeveloperConsole"}]}
    return {"nodes": [{"name": "LocalPlayerInitializer", "components": [
        {"class": "Orlin.GameLogic.LocalPlayerInitializer"}]}] + world + [canvas, events]
        + game_audio_nodes() + [art_lookup_node(), console, state_machine_demo.node()]}


# The art look-up's category pictures (drawn by make_art.py): animal types, item types.
ANIMAL_TYPE_ICONS = {INSECT: "Insect", RODENT: "Rodent", BIRD: "Bird", HERBIVORE: "Herbivore",
                     CARNIVORE: "Carnivore", OMNIVORE: "Omnivore", REPTILE: "Reptile"}
ITEM_TYPE_ICONS = {ROOT: "Root", GROUND: "Ground", BARK: "Bark", STEMHOLE: "StemHole",
                   TRUNK: "Trunk", TREETOP: "Treetop"}
RARITY_NAMES = {NORMAL: "Normal", RARE: "Rare", EPIC: "Epic", LEGENDARY: "Legendary"}


def art_lookup_node():
    """The art look-up: the object the HUD's icon loads from the asset bundles run on, with the
    pictures it hands out itself: the currency icons, the category icons and the polaroid
    frames per rarity."""
    category = "bundle:categoryicons/"
    fields = {
        "ecoIcon": ICONS + "Eco", "hcIcon": ICONS + "Acorn",
        "animalCategoryIcons": [
            {"type": kind, "whiteIcon": category + "Animal%s_White" % name,
             "darkIcon": category + "Animal%s_Dark" % name}
            for kind, name in ANIMAL_TYPE_ICONS.items()],
        "itemCategoryIcons": [
            {"type": kind, "whiteIcon": category + "Item%s_White" % name,
             "darkIcon": category + "Item%s_Dark" % name}
            for kind, name in ITEM_TYPE_ICONS.items()],
        "animalGalleryPolaroids": [
            {"rarity": rarity, "unlocked": FRAMES + "Polaroid" + name,
             "locked": FRAMES + "PolaroidLocked" + name, "shop": FRAMES + "PolaroidClose" + name}
            for rarity, name in RARITY_NAMES.items()]}
    close_names = {NORMAL: "normalCloseUpPolaroid", RARE: "rareClosePolaroid",
                   EPIC: "epicClosePolaroid", LEGENDARY: "legendaryClosePolaroid"}
    for rarity, name in RARITY_NAMES.items():
        lower = name.lower()
        fields[lower + "BigPolaroid"] = FRAMES + "Polaroid" + name
        fields[close_names[rarity]] = FRAMES + "PolaroidClose" + name
        fields[lower + "LockedPolaroid"] = FRAMES + "PolaroidLocked" + name
    return {"name": "Utilities", "components": [{"class": "Orlin.Utilities", "fields": fields}]}


def game_menus():
    """The HUD's menu manager with the game's menus after the HUD."""
    menus = hud_menu()
    # Right after the HUD: the splash, the dialogs and the input blocker draw over them.
    menus["children"][1:1] = [tree_upgrade_menu(), upgrade_tree_menu(), quest_menu(),
                              choose_seed_menu()]
    this = sys.modules[__name__]
    menus["children"][5:5] = [shop_menus.shop_menu(this)]
    # The collection menus draw below the HUD; their dialog with the others, under the blocker.
    menus["children"][0:0] = collection_menus.menus(this) + gallery_menus.menus(this)
    menus["children"][-1:-1] = collection_menus.dialogs(this)
    menus["children"][-1:-1] = shop_menus.dialogs(this)
    after_hud = next(i for i, n in enumerate(menus["children"]) if n.get("name") == "HUD") + 1
    menus["children"][after_hud:after_hud] = [settings_menus.settings_menu(this)]
    menus["children"][-1:-1] = [settings_menus.options_dialog(this)]
    menus["components"][0]["fields"]["modalDialogs"].append(
        {"$ref": MENUS_PATH + settings_menus.DIALOG})
    menus["components"][0]["fields"]["modalDialogs"] += [
        {"$ref": MENUS_PATH + n} for n in collection_menus.DIALOGS + shop_menus.DIALOGS]
    menus["children"][-1:-1] = mole_dialogs.nodes()
    menus["children"][-1:-1] = firefly_content.nodes()
    menus["components"][0]["fields"]["modalDialogs"] += [
        {"$ref": MENUS_PATH + n} for n in mole_dialogs.DIALOGS + [firefly_content.DIALOG]]
    menus["children"][-1:-1] = daily_login.nodes()
    menus["components"][0]["fields"]["modalDialogs"] += [
        {"$ref": MENUS_PATH + n} for n in daily_login.DIALOGS]
    # The full-screen ones among them draw over the HUD, hiding its zen button where they meet
    # it (their tops meet the top bar's backdrop, so the counters and back button stay free).
    children = menus["children"]
    full = [n for n in children if n.get("name") in ("ConsumableMenu", "GalleryMenu")]
    children[:] = [n for n in children if n not in full]
    after_hud = next(i for i, n in enumerate(children) if n.get("name") == "HUD") + 1
    children[after_hud:after_hud] = full
    return menus


def game_audio_nodes():
    """The game-audio manager's nodes, taken from its archetype (written by make_sounds.py):
    scene data cannot instance an archetype yet, so the scene holds a copy of it."""
    path = os.path.join(CONTENT, "archetypes", "Audio", "OrlinAudioManager.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)["nodes"]


def write_scenes():
    write("scenes/build.json", {"scenes": ["Loading", "Game"]})
    write("scenes/Loading.json", loading_scene())
    write("scenes/Game.json", game_scene())


TABLES = [
    ("Animals", animal_rows), ("Items", item_rows), ("Sockets", socket_rows),
    ("Trees", tree_rows), ("Achievements", achievement_rows),
    ("DailyLoginBonus", daily_login_rows), ("Consumables", consumable_rows),
    ("Booster", booster_rows), ("Tasks", task_rows), ("MoleRewards", mole_reward_rows),
    ("FirefliesBonus", fireflies_rows), ("Mole", mole_rows), ("Mythicals", mythical_rows),
]
TABLE_VERSION = 1


def main():
    for table, rows in TABLES:
        write("backend/JSON/%s_v%d.json" % (table, TABLE_VERSION), rows())
    ui_texts()
    tree_menu_texts()
    shop_menus.add_texts(sys.modules[__name__])
    quest_menu_texts()
    system_dialog_texts()
    return_dialog_texts()
    collection_menus.add_texts(sys.modules[__name__])
    gallery_menus.add_texts(sys.modules[__name__])
    mole_dialogs.add_texts(sys.modules[__name__])
    tutorial_content.add_texts(sys.modules[__name__])
    firefly_content.add_texts(sys.modules[__name__])
    daily_login.add_texts(sys.modules[__name__])
    settings_menus.add_texts(sys.modules[__name__])
    write("Resources/%s.anim.json" % settings_menus.SIGNIFIER_CLIP, settings_menus.signifier_clip())
    write("Resources/%s.anim.json" % settings_menus.WATER_DROP_CLIP, settings_menus.water_drop_clip())
    write("Resources/%s.controller.json" % settings_menus.WATER_BAR_CONTROLLER,
          settings_menus.water_bar_controller())
    collection_menus.write_sprites(sys.modules[__name__])
    collection_menus.write_clips(sys.modules[__name__])
    for path, document in system_dialog_archetypes():
        write(path, document)
    for path, document in mole_dialogs.archetypes(sys.modules[__name__]):
        write(path, document)
    for path, document in tutorial_content.step_assets():
        write(path, document)
    firefly_content.write_all(sys.modules[__name__])
    for path, document in daily_login.archetypes(sys.modules[__name__]):
        write(path, document)
    write("backend/JSON/Loca_v%d.json" % TABLE_VERSION, loca_rows(texts))

    versions = {name + "Version": TABLE_VERSION for name in (
        "Animals", "Items", "Sockets", "Trees", "Loca", "Achievements", "DailyLoginBonus",
        "Consumables", "Booster", "Tasks", "MoleRewards", "FirefliesBonus", "Mole",
        "Mythicals")}
    config = [{"Version": dict(zip(("Major", "Minor", "Build"), APP_VERSION)),
               "JsonVersions": versions, "SetupData": SETUP}]
    placements = [{"PlacementId": "rewardFactor2", "Value": 2, "OperationType": 3},
                  {"PlacementId": REROLL_VIDEO, "Value": 1, "OperationType": 0}]
    placements += [{"PlacementId": mole_reward_id(i), "Value": 1, "OperationType": 0}
                   for i in range(len(MOLE_REWARDS))]
    rerolls = [{"Name": REROLL_VIDEO, "Type": 1}] + [{"Name": r, "Type": 2} for r, _ in REROLLS]
    write("backend/title_data.json", {
        "android_config_NEW": config,
        "advertisement_videos": placements,
        "dailyOffersRerollItems": rerolls,
        "referral_devkey": "orlin-local-attribution",
        "currency_suffixes": ["", "K", "M", "B", "T", "aa", "ab", "ac", "ad"],
    })
    catalog, stores = catalog_and_stores()
    write("backend/catalog.json", catalog)
    write("backend/stores.json", stores)

    write("backend/server.json", SERVER)
    write("Resources/PreLoca.json", loca_rows(PRE_LOCA))
    write("Resources/%s.asset.json" % state_machine_demo.PATH, state_machine_demo.controller())
    write("Resources/%s.anim.json" % STAR_POP, star_pop_clip())
    write_scenes()
    write("Resources/Localizer.asset.json", {"class": "Quarn.Localizer", "fields": {
        "localizationAsset": localizer_table()}})
    for path, document in ui_content.ui_archetypes():
        write(path, document)
    authoring_sample.write_all(write, write_png)
    # The drawn sprites last: the authoring sample above writes its own bundle beside them.
    import make_art  # noqa: E402  (needs python3-cairo)
    make_art.main()
    # The pair values are empty: the bridges that read them are inert in this build, and no
    # secret belongs in shipped content.
    write("Resources/RuntimePlayerSettings.asset.json", {
        "class": "Quarn.RuntimePlayerSettings", "fields": {
            "companyName": "Orlin", "productName": "Orlin",
            "bundleVersion": ".".join(map(str, APP_VERSION)),
            "bundleIdentifier": "org.orlin.game",
            "data": [{"key": k, "value": ""} for k in (
                "gitShortCommit", "twitterKey", "twitterSecret", "googleAnalyticsId",
                "affiliation", "iTunesAppId")]}})


if __name__ == "__main__":
    main()
