<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>AllChannelsWindow</name>
    <message>
        <source>All_servos</source>
        <translation>Toutes les voies</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>-100 = 1000 us = full CCW</source>
        <translation>-100 = 1000 us = butée CCW</translation>
    </message>
    <message>
        <source>      0 = 1500 us = centre</source>
        <translation>      0 = 1500 us = neutre</translation>
    </message>
    <message>
        <source>+100 = 2000 us = full CW</source>
        <translation>+100 = 2000 us = butée CW</translation>
    </message>
    <message>
        <source>L/U</source>
        <translation>G/H</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Neutre</translation>
    </message>
    <message>
        <source>R/D</source>
        <translation>D/B</translation>
    </message>
    <message>
        <source>Servo selection</source>
        <translation>Choix du servo</translation>
    </message>
    <message>
        <source>NO SIGNAL</source>
        <translation>PAS DE SIGNAL</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <translation>EN PAUSE</translation>
    </message>
    <message>
        <source>REPLAY ENDED</source>
        <translation>FIN DE RELECTURE</translation>
    </message>
    <message>
        <source>FAILSAFE</source>
        <translation>FAILSAFE</translation>
    </message>
</context>
<context>
    <name>AnalyserApplication</name>
    <message>
        <source>Varnet signal analyser</source>
        <translation>Analyseur de signaux Varnet</translation>
    </message>
</context>
<context>
    <name>ChannelAssignmentWindow</name>
    <message>
        <source>Servo_assign</source>
        <translation>Affectation des voies</translation>
    </message>
    <message>
        <source>&amp;Control</source>
        <translation>&amp;Commande</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Servo def name</source>
        <translation>Nom du servo</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Voie %1</translation>
    </message>
</context>
<context>
    <name>ChannelPlotWindow</name>
    <message>
        <source>Channel plot</source>
        <translation>Tracé des voies</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Derniers</translation>
    </message>
    <message>
        <source>How many seconds of the channels the plot shows</source>
        <translation>Combien de secondes des voies le tracé montre</translation>
    </message>
    <message>
        <source>Freezes the plot to read it; frames that arrive meanwhile are not kept</source>
        <translation>Fige le tracé pour le lire ; les trames reçues entre-temps ne sont pas gardées</translation>
    </message>
    <message>
        <source>Channels shown</source>
        <translation>Voies affichées</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>At %1 s:</source>
        <translation>À %1 s :</translation>
    </message>
    <message>
        <source> no frame</source>
        <translation> aucune trame</translation>
    </message>
    <message>
        <source> no channel shown</source>
        <translation> aucune voie affichée</translation>
    </message>
    <message>
        <source>Point at the plot to read the channels at that time.</source>
        <translation>Pointez le tracé pour y lire les voies à cet instant.</translation>
    </message>
</context>
<context>
    <name>EnglishHelp</name>
    <message>
        <source>The English help file %1 could not be read: it is in none of these folders: %2. Put %1 into one of them, or install the analyser again. The built-in help is shown instead.</source>
        <translation>Le fichier d&apos;aide en anglais %1 n&apos;a pas pu être lu : il n&apos;est dans aucun de ces dossiers : %2. Placez %1 dans l&apos;un d&apos;eux, ou réinstallez l&apos;analyseur. L&apos;aide intégrée est affichée à la place.</translation>
    </message>
    <message>
        <source>The English help file %1 could not be read: %2. Check that it is a readable text file, then open the help again. The built-in help is shown instead.</source>
        <translation>Le fichier d&apos;aide en anglais %1 n&apos;a pas pu être lu : %2. Vérifiez que c&apos;est un fichier texte lisible, puis rouvrez l&apos;aide. L&apos;aide intégrée est affichée à la place.</translation>
    </message>
</context>
<context>
    <name>FindLinkageWindow</name>
    <message>
        <source>Find a linkage</source>
        <translation>Trouver une tringlerie</translation>
    </message>
    <message>
        <source>Wanted at the ends of the travel</source>
        <translation>Voulu aux bouts de la course</translation>
    </message>
    <message>
        <source>Surface &amp;angles (°)</source>
        <translation>&amp;Angles de gouverne (°)</translation>
    </message>
    <message>
        <source>The surface&apos;s angle at each end of the servo&apos;s travel, up positive</source>
        <translation>L&apos;angle de la gouverne à chaque bout de la course du servo, positif vers le haut</translation>
    </message>
    <message>
        <source>Trailing-edge &amp;throws (mm)</source>
        <translation>&amp;Débattements au bord de fuite (mm)</translation>
    </message>
    <message>
        <source>Throws in mm above the hinge line become angles with the setup&apos;s lv: asin(throw / lv)</source>
        <translation>Les débattements en mm au-dessus de l&apos;axe de charnière deviennent des angles avec le lv du réglage : asin(débattement / lv)</translation>
    </message>
    <message>
        <source>At +100 % (servo 45°)</source>
        <translation>À +100 % (servo 45°)</translation>
    </message>
    <message>
        <source>Wanted at full travel one way, up positive</source>
        <translation>Voulu à fond de course d&apos;un côté, positif vers le haut</translation>
    </message>
    <message>
        <source>Wanted at +100 %: degrees, or with throws mm; up positive</source>
        <translation>Voulu à +100 % : en degrés, ou en mm avec les débattements ; positif vers le haut</translation>
    </message>
    <message>
        <source>At −100 % (servo 135°)</source>
        <translation>À −100 % (servo 135°)</translation>
    </message>
    <message>
        <source>Wanted at full travel the other way, up positive</source>
        <translation>Voulu à fond de course de l&apos;autre côté, positif vers le haut</translation>
    </message>
    <message>
        <source>Wanted at −100 %: degrees, or with throws mm; up positive</source>
        <translation>Voulu à −100 % : en degrés, ou en mm avec les débattements ; positif vers le haut</translation>
    </message>
    <message>
        <source>Tolerance (°)</source>
        <translation>Tolérance (°)</translation>
    </message>
    <message>
        <source>How far each end may miss, in degrees</source>
        <translation>De combien chaque bout peut manquer, en degrés</translation>
    </message>
    <message>
        <source>Holes and rest angles to try</source>
        <translation>Trous et angles de repos à essayer</translation>
    </message>
    <message>
        <source>Servo arm &amp;holes (mm)</source>
        <translation>&amp;Trous du palonnier (mm)</translation>
    </message>
    <message>
        <source>The holes of the servo arm, mm from the shaft, separated by commas</source>
        <translation>Les trous du palonnier, en mm depuis l&apos;axe, séparés par des virgules</translation>
    </message>
    <message>
        <source>Control h&amp;orn holes (mm)</source>
        <translation>Trous du &amp;guignol (mm)</translation>
    </message>
    <message>
        <source>The holes of the control horn, mm from the hinge, separated by commas</source>
        <translation>Les trous du guignol, en mm depuis la charnière, séparés par des virgules</translation>
    </message>
    <message>
        <source>Arm rest angles (°)</source>
        <translation>Angles de repos du palonnier (°)</translation>
    </message>
    <message>
        <source>The servo arm&apos;s rest angles to try, from: whole degrees, 90 straight up</source>
        <translation>Les angles de repos du palonnier à essayer, depuis : degrés entiers, 90 à la verticale</translation>
    </message>
    <message>
        <source>to</source>
        <translation>à</translation>
    </message>
    <message>
        <source>The servo arm&apos;s rest angles to try, to: whole degrees, 90 straight up</source>
        <translation>Les angles de repos du palonnier à essayer, jusqu&apos;à : degrés entiers, 90 à la verticale</translation>
    </message>
    <message>
        <source>Horn rest angles (°)</source>
        <translation>Angles de repos du guignol (°)</translation>
    </message>
    <message>
        <source>The control horn&apos;s rest angles to try, from: whole degrees, 90 straight up</source>
        <translation>Les angles de repos du guignol à essayer, depuis : degrés entiers, 90 à la verticale</translation>
    </message>
    <message>
        <source>The control horn&apos;s rest angles to try, to: whole degrees, 90 straight up</source>
        <translation>Les angles de repos du guignol à essayer, jusqu&apos;à : degrés entiers, 90 à la verticale</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Chercher</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>The chosen linkage at its rest pose, drawn to scale as in the main window</source>
        <translation>La tringlerie choisie au repos, dessinée à l&apos;échelle comme dans la fenêtre principale</translation>
    </message>
    <message>
        <source>Least gearing at the servo&apos;s weakest point first: there it needs the least torque</source>
        <translation>La plus faible démultiplication au point le plus faible du servo d&apos;abord : c&apos;est là qu&apos;il faut le moins de couple</translation>
    </message>
    <message>
        <source>&amp;Use</source>
        <translation>&amp;Utiliser</translation>
    </message>
    <message>
        <source>Puts the chosen holes and rest angles into the current setup</source>
        <translation>Met les trous et angles de repos choisis dans le réglage en cours</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Arm hole (mm)</source>
        <translation>Trou palonnier (mm)</translation>
    </message>
    <message>
        <source>Horn hole (mm)</source>
        <translation>Trou guignol (mm)</translation>
    </message>
    <message>
        <source>Arm rest (°)</source>
        <translation>Repos palonnier (°)</translation>
    </message>
    <message>
        <source>Horn rest (°)</source>
        <translation>Repos guignol (°)</translation>
    </message>
    <message>
        <source>At +100 % (°)</source>
        <translation>À +100 % (°)</translation>
    </message>
    <message>
        <source>At −100 % (°)</source>
        <translation>À −100 % (°)</translation>
    </message>
    <message>
        <source>Max gearing</source>
        <translation>Démultipl. max</translation>
    </message>
    <message>
        <source>Torque margin</source>
        <translation>Marge de couple</translation>
    </message>
    <message>
        <source>%1: type the holes in mm, separated by commas</source>
        <translation>%1 : tapez les trous en mm, séparés par des virgules</translation>
    </message>
    <message>
        <source>no load</source>
        <translation>sans charge</translation>
    </message>
    <message>
        <source>throws: %1 mm is more than the surface&apos;s length of %2 mm</source>
        <translation>débattements : %1 mm dépasse la longueur de gouverne de %2 mm</translation>
    </message>
    <message>
        <source>arm holes</source>
        <translation>trous du palonnier</translation>
    </message>
    <message>
        <source>horn holes</source>
        <translation>trous du guignol</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Recherche…</translation>
    </message>
    <message>
        <source>Stopped: %1 found before the stop, of %2 candidates.</source>
        <translation>Arrêté : %1 trouvées avant l&apos;arrêt, sur %2 candidates.</translation>
    </message>
    <message>
        <source>%1 of %2 candidates shown, best leverage first. Choose one to see it.</source>
        <translation>%1 sur %2 candidates affichées, la meilleure démultiplication d&apos;abord. Choisissez-en une pour la voir.</translation>
    </message>
    <message>
        <source>None of %1 works over the whole travel: try other holes or rest angles.</source>
        <translation>Aucune des %1 ne fonctionne sur toute la course : essayez d&apos;autres trous ou angles de repos.</translation>
    </message>
    <message>
        <source>In use: arm hole %1 mm at %2°, horn hole %3 mm at %4°.</source>
        <translation>En service : trou de palonnier %1 mm à %2°, trou de guignol %3 mm à %4°.</translation>
    </message>
    <message>
        <source>None of %1 fits. The closest, arm hole %2 mm, horn hole %3 mm, rest angles %4° and %5°, gives %6° and %7° and misses by %8°: %9</source>
        <translation>Aucune des %1 ne convient. La plus proche, trou de palonnier %2 mm, trou de guignol %3 mm, angles de repos %4° et %5°, donne %6° et %7° et manque de %8° : %9</translation>
    </message>
    <message>
        <source>it moves the surface the other way round. Swap the two wanted angles, or reverse the servo.</source>
        <translation>elle fait tourner la gouverne dans l&apos;autre sens. Échangez les deux angles voulus, ou inversez le servo.</translation>
    </message>
    <message>
        <source>widen the rest angles or the tolerance.</source>
        <translation>élargissez les angles de repos ou la tolérance.</translation>
    </message>
</context>
<context>
    <name>FormPrinter</name>
    <message>
        <source>&amp;Use this printer</source>
        <translation>&amp;Utiliser cette imprimante</translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation>Configuration de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>the window &quot;%1&quot;</source>
        <translation>la fenêtre « %1 »</translation>
    </message>
    <message>
        <source>No printer is installed on this computer, so %1 could not be printed. Install a printer, or choose &quot;Print to File (PDF)&quot; in File &gt; Printer Setup of the main window, then print again.</source>
        <translation>Aucune imprimante n&apos;est installée sur cet ordinateur : %1 n&apos;a pas pu être imprimée. Installez une imprimante, ou choisissez « Imprimer dans un fichier (PDF) » dans Fichier &gt; Configurer l&apos;imprimante de la fenêtre principale, puis imprimez de nouveau.</translation>
    </message>
    <message>
        <source>Printing %1 could not start on &quot;%2&quot;. Check that the printer is switched on and connected (or, when printing to a file, that its folder exists and may be written to), then print again.</source>
        <translation>L&apos;impression de %1 n&apos;a pas pu démarrer sur « %2 ». Vérifiez que l&apos;imprimante est allumée et branchée (ou, pour une impression dans un fichier, que son dossier existe et est accessible en écriture), puis imprimez de nouveau.</translation>
    </message>
    <message>
        <source>Printing %1 on &quot;%2&quot; did not finish. Check the printer, then print again.</source>
        <translation>L&apos;impression de %1 sur « %2 » ne s&apos;est pas terminée. Vérifiez l&apos;imprimante, puis imprimez de nouveau.</translation>
    </message>
</context>
<context>
    <name>GeometryWindow</name>
    <message>
        <source>Servo Geometry</source>
        <translation>Géométrie du servo</translation>
    </message>
    <message>
        <source>Initial Angle</source>
        <translation>Angle initial</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longueur</translation>
    </message>
    <message>
        <source>Vertical Offset</source>
        <translation>Décalage vertical</translation>
    </message>
    <message>
        <source>Horizontal Dist.</source>
        <translation>Dist. horizontale</translation>
    </message>
    <message>
        <source>Torque NCm</source>
        <translation>Couple N.cm</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Valeur par défaut</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>Valeur par défaut</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Find a linkage…</source>
        <translation>Trouver une tringlerie…</translation>
    </message>
    <message>
        <source>From the throws wanted to the holes and rest angles</source>
        <translation>Des débattements voulus aux trous et angles de repos</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>HelpForm</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
</context>
<context>
    <name>LoadPlot</name>
    <message>
        <source>servo command (%)</source>
        <translation>commande du servo (%)</translation>
    </message>
    <message>
        <source>torque (N.cm)</source>
        <translation>couple (N.cm)</translation>
    </message>
    <message>
        <source>needed</source>
        <translation>nécessaire</translation>
    </message>
    <message>
        <source>needed × %1</source>
        <translation>nécessaire × %1</translation>
    </message>
    <message>
        <source>servo</source>
        <translation>servo</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Varnet signal analyser </source>
        <translation>Analyseur de signaux Varnet </translation>
    </message>
    <message>
        <source>Input signal</source>
        <translation>Signal d&apos;entrée</translation>
    </message>
    <message>
        <source>Signal value in degrees</source>
        <translation>Valeur du signal en degrés</translation>
    </message>
    <message>
        <source>Signal value in percent</source>
        <translation>Valeur du signal en pour cent</translation>
    </message>
    <message>
        <source>Signal value in microseconds</source>
        <translation>Valeur du signal en microsecondes</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>Surface angle</source>
        <translation>Angle de gouverne</translation>
    </message>
    <message>
        <source>Torque transmit</source>
        <translation>Couple transmis</translation>
    </message>
    <message>
        <source>Resets servo to centre</source>
        <translation>Ramène le servo au neutre</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Géométrie</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;COMx</source>
        <translation>&amp;COMx</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Langue</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>&amp;Load servo…</source>
        <translation>&amp;Ouvrir un servo…</translation>
    </message>
    <message>
        <source>&amp;Save servo</source>
        <translation>&amp;Enregistrer le servo</translation>
    </message>
    <message>
        <source>Save servo &amp;as…</source>
        <translation>Enregistrer le servo &amp;sous…</translation>
    </message>
    <message>
        <source>Printer Set&amp;up…</source>
        <translation>&amp;Configurer l&apos;imprimante…</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Multi servo</source>
        <translation>&amp;Multi-servos</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Contact</source>
        <translation>&amp;Contact</translation>
    </message>
    <message>
        <source> This program receives PCM coded data from a RC sender
  thru a special cable, and displays servos movements
 and control surfaces geometry</source>
        <translation> Ce programme reçoit les données codées PCM d&apos;un émetteur RC
  par un câble spécial, et affiche les mouvements des servos
 et la géométrie des gouvernes</translation>
    </message>
    <message>
        <source>Varnet signal analyser V %1</source>
        <translation>Analyseur Varnet V %1</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>&amp;Parameters…</source>
        <translation>&amp;Paramètres…</translation>
    </message>
    <message>
        <source>Channel &amp;assignment…</source>
        <translation>&amp;Affectation des voies…</translation>
    </message>
    <message>
        <source>&amp;Servo load</source>
        <translation>&amp;Charge du servo</translation>
    </message>
    <message>
        <source>Find a &amp;linkage…</source>
        <translation>&amp;Trouver une tringlerie…</translation>
    </message>
    <message>
        <source>Recent mo&amp;dels</source>
        <translation>Modèles &amp;récents</translation>
    </message>
    <message>
        <source>&amp;New model</source>
        <translation>&amp;Nouveau modèle</translation>
    </message>
    <message>
        <source>Open &amp;model…</source>
        <translation>Ouvrir un &amp;modèle…</translation>
    </message>
    <message>
        <source>Sa&amp;ve model</source>
        <translation>Enregistrer le mo&amp;dèle</translation>
    </message>
    <message>
        <source>Sav&amp;e model as…</source>
        <translation>Enregistrer le modèle so&amp;us…</translation>
    </message>
    <message>
        <source>Print &amp;template</source>
        <translation>Imprimer le &amp;gabarit</translation>
    </message>
    <message>
        <source>The model&apos;s servo arms and horns at true size, on the printer of Printer Setup</source>
        <translation>Les palonniers et guignols du modèle en vraie grandeur, sur l&apos;imprimante de Configurer l&apos;imprimante</translation>
    </message>
    <message>
        <source>Print template</source>
        <translation>Impression du gabarit</translation>
    </message>
    <message>
        <source>M&amp;odel</source>
        <translation>M&amp;odèle</translation>
    </message>
</context>
<context>
    <name>ModelWindow</name>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Choose a surface to show and edit it in the main window, the Geometry, Parameters and Servo load windows</source>
        <translation>Choisissez une gouverne pour la montrer et la modifier dans la fenêtre principale et les fenêtres Géométrie, Paramètres et Charge du servo</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Gouverne</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Nom</translation>
    </message>
    <message>
        <source>&amp;Role</source>
        <translation>&amp;Rôle</translation>
    </message>
    <message>
        <source>&amp;Channel</source>
        <translation>&amp;Voie</translation>
    </message>
    <message>
        <source>Re&amp;verse</source>
        <translation>&amp;Inverser</translation>
    </message>
    <message>
        <source>The servo turns the other way for the same command</source>
        <translation>Le servo tourne dans l&apos;autre sens pour la même commande</translation>
    </message>
    <message>
        <source>&amp;Add surface</source>
        <translation>&amp;Ajouter une gouverne</translation>
    </message>
    <message>
        <source>Add &amp;servo setup…</source>
        <translation>Ajouter un réglage de &amp;servo…</translation>
    </message>
    <message>
        <source>Re&amp;move surface</source>
        <translation>Re&amp;tirer la gouverne</translation>
    </message>
    <message>
        <source>Save surface as servo se&amp;tup…</source>
        <translation>&amp;Enregistrer la gouverne en réglage de servo…</translation>
    </message>
    <message>
        <source>Each surface at its servo&apos;s position (in MONITOR, from its own channel)</source>
        <translation>Chaque gouverne à la position de son servo (en MONITOR, depuis sa propre voie)</translation>
    </message>
    <message>
        <source>Servo setups (*.vservo)</source>
        <translation>Réglages de servo (*.vservo)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rôle</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Voie</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Inversion</translation>
    </message>
    <message>
        <source>At −100 %</source>
        <translation>À −100 %</translation>
    </message>
    <message>
        <source>At +100 %</source>
        <translation>À +100 %</translation>
    </message>
    <message>
        <source>Differential</source>
        <translation>Différentiel</translation>
    </message>
    <message>
        <source>Peak torque</source>
        <translation>Couple maximal</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Paire</translation>
    </message>
    <message>
        <source>aileron-left</source>
        <translation>aileron gauche</translation>
    </message>
    <message>
        <source>aileron-right</source>
        <translation>aileron droit</translation>
    </message>
    <message>
        <source>flap-left</source>
        <translation>volet gauche</translation>
    </message>
    <message>
        <source>flap-right</source>
        <translation>volet droit</translation>
    </message>
    <message>
        <source>elevator</source>
        <translation>profondeur</translation>
    </message>
    <message>
        <source>elevator-left</source>
        <translation>profondeur gauche</translation>
    </message>
    <message>
        <source>elevator-right</source>
        <translation>profondeur droite</translation>
    </message>
    <message>
        <source>rudder</source>
        <translation>direction</translation>
    </message>
    <message>
        <source>vtail-left</source>
        <translation>empennage en V gauche</translation>
    </message>
    <message>
        <source>vtail-right</source>
        <translation>empennage en V droit</translation>
    </message>
    <message>
        <source>elevon-left</source>
        <translation>élevon gauche</translation>
    </message>
    <message>
        <source>elevon-right</source>
        <translation>élevon droit</translation>
    </message>
    <message>
        <source>other</source>
        <translation>autre</translation>
    </message>
    <message>
        <source>arm out of range</source>
        <translation>palonnier hors course</translation>
    </message>
    <message>
        <source>unreachable</source>
        <translation>hors de portée</translation>
    </message>
    <message>
        <source>Surface %1</source>
        <translation>Gouverne %1</translation>
    </message>
    <message>
        <source>reversed</source>
        <translation>inversé</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>%1 of %2 N.cm</source>
        <translation>%1 sur %2 N.cm</translation>
    </message>
    <message>
        <source>no full travel to compare with %1</source>
        <translation>pas de course complète à comparer avec %1</translation>
    </message>
    <message>
        <source>matched within %1 mm</source>
        <translation>accordées à %1 mm près</translation>
    </message>
    <message>
        <source>%1 mm from %2</source>
        <translation>à %1 mm de %2</translation>
    </message>
    <message>
        <source>Add servo setup</source>
        <translation>Ajouter un réglage de servo</translation>
    </message>
    <message>
        <source>Save surface as servo setup</source>
        <translation>Enregistrer la gouverne en réglage de servo</translation>
    </message>
</context>
<context>
    <name>MonitorController</name>
    <message>
        <source>failsafe</source>
        <translation>failsafe</translation>
    </message>
    <message>
        <source>live</source>
        <translation>actif</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>en pause</translation>
    </message>
    <message>
        <source>ended</source>
        <translation>terminé</translation>
    </message>
    <message>
        <source>no signal</source>
        <translation>pas de signal</translation>
    </message>
</context>
<context>
    <name>ParametersWindow</name>
    <message>
        <source>Parametres</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>P&amp;rinting</source>
        <translation>&amp;Impression</translation>
    </message>
    <message>
        <source>&amp;Values</source>
        <translation>&amp;Valeurs</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Parm_default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Load…</source>
        <translation>&amp;Ouvrir…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>Enregistrer &amp;sous…</translation>
    </message>
    <message>
        <source>Printer Set&amp;up</source>
        <translation>&amp;Configurer l&apos;imprimante</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>All &amp;defaults</source>
        <translation>&amp;Tout par défaut</translation>
    </message>
    <message>
        <source>Servo_name</source>
        <translation>Nom du servo</translation>
    </message>
    <message>
        <source>Channel_nbr</source>
        <translation>N° de voie</translation>
    </message>
</context>
<context>
    <name>ReplaySource</name>
    <message>
        <source>Replay a recording</source>
        <translation>Rejouer un enregistrement</translation>
    </message>
    <message>
        <source>&amp;Replay</source>
        <translation>&amp;Relecture</translation>
    </message>
    <message>
        <source>

Choose a recording made by Record channels or by &apos;varnet record&apos;.</source>
        <translation>

Choisissez un enregistrement fait par Enregistrer les voies ou par « varnet record ».</translation>
    </message>
    <message>
        <source>%1 holds no frames, only its header: there is nothing to play. Choose another recording.</source>
        <translation>%1 ne contient aucune trame, seulement son en-tête : il n&apos;y a rien à rejouer. Choisissez un autre enregistrement.</translation>
    </message>
    <message>
        <source>The replay could not start: %1</source>
        <translation>La relecture n&apos;a pas pu démarrer : %1</translation>
    </message>
</context>
<context>
    <name>ReplayWindow</name>
    <message>
        <source>Replay</source>
        <translation>Relecture</translation>
    </message>
    <message>
        <source>&amp;Speed</source>
        <translation>&amp;Vitesse</translation>
    </message>
    <message>
        <source>How many times as fast as recorded: 0.1 to 10</source>
        <translation>Combien de fois plus vite qu&apos;enregistré : de 0,1 à 10</translation>
    </message>
    <message>
        <source>Holds the replay where it stands; the port stays silent meanwhile</source>
        <translation>Arrête la relecture où elle en est ; le port reste muet entre-temps</translation>
    </message>
    <message>
        <source>Play again</source>
        <translation>Rejouer</translation>
    </message>
    <message>
        <source>Plays the recording again from its beginning</source>
        <translation>Rejoue l&apos;enregistrement depuis son début</translation>
    </message>
    <message>
        <source>&amp;Loop</source>
        <translation>En &amp;boucle</translation>
    </message>
    <message>
        <source>Starts the recording again from its beginning when it ends</source>
        <translation>Reprend l&apos;enregistrement à son début quand il se termine</translation>
    </message>
    <message>
        <source>Where the replay stands in the recording</source>
        <translation>Où en est la relecture dans l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Replay: %1</source>
        <translation>Relecture : %1</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>ended, %1</source>
        <translation>terminée, %1</translation>
    </message>
</context>
<context>
    <name>ServoLoadWindow</name>
    <message>
        <source>Servo load</source>
        <translation>Charge du servo</translation>
    </message>
    <message>
        <source>Air load</source>
        <translation>Charge aérodynamique</translation>
    </message>
    <message>
        <source>Airspeed (km/h)</source>
        <translation>Vitesse air (km/h)</translation>
    </message>
    <message>
        <source>The fastest the model flies, diving included</source>
        <translation>La plus grande vitesse du modèle, piqué compris</translation>
    </message>
    <message>
        <source>Surface span (mm)</source>
        <translation>Envergure de la gouverne (mm)</translation>
    </message>
    <message>
        <source>The length of the surface along its hinge; its chord is the surface length of the Geometry window</source>
        <translation>La longueur de la gouverne le long de sa charnière ; sa corde est la longueur de gouverne de la fenêtre Géométrie</translation>
    </message>
    <message>
        <source>Air density (kg/m³)</source>
        <translation>Masse volumique de l&apos;air (kg/m³)</translation>
    </message>
    <message>
        <source>Standard atmosphere at altitude (m)</source>
        <translation>Atmosphère type à l&apos;altitude (m)</translation>
    </message>
    <message>
        <source>and temperature (°C)</source>
        <translation>et température (°C)</translation>
    </message>
    <message>
        <source>Hinge-moment factor</source>
        <translation>Facteur de moment de charnière</translation>
    </message>
    <message>
        <source>1 for the flat-plate model; set it from a measured surface</source>
        <translation>1 pour le modèle de plaque plane ; réglez-le d&apos;après une gouverne mesurée</translation>
    </message>
    <message>
        <source>Safety factor</source>
        <translation>Coefficient de sécurité</translation>
    </message>
    <message>
        <source>How many times the peak load the servo must hold</source>
        <translation>Combien de fois la charge maximale le servo doit tenir</translation>
    </message>
    <message>
        <source>Over the servo travel</source>
        <translation>Sur la course du servo</translation>
    </message>
    <message>
        <source>At the servo&apos;s position now</source>
        <translation>À la position actuelle du servo</translation>
    </message>
    <message>
        <source>safety factor %1</source>
        <translation>coefficient de sécurité %1</translation>
    </message>
    <message>
        <source>enough: no air load (%1)</source>
        <translation>suffisant : aucune charge aérodynamique (%1)</translation>
    </message>
    <message>
        <source>enough: %1 × needed (%2)</source>
        <translation>suffisant : %1 × le nécessaire (%2)</translation>
    </message>
    <message>
        <source>too weak: %1 × needed (%2)</source>
        <translation>trop faible : %1 × le nécessaire (%2)</translation>
    </message>
    <message>
        <source>The horn is near its dead centre (rod within %1° of its line):
the air can force the surface over. Move the rod hole
or change the horn&apos;s rest angle.</source>
        <translation>Le guignol est près de son point mort (tringle à moins de %1° de son axe) :
l&apos;air peut faire basculer la gouverne. Déplacez le trou de la tringle
ou changez l&apos;angle de repos du guignol.</translation>
    </message>
    <message>
        <source>The servo arm is near its dead centre (rod within %1° of its line):
the servo holds more here but gives less travel.</source>
        <translation>Le palonnier est près de son point mort (tringle à moins de %1° de son axe) :
le servo y tient plus mais donne moins de course.</translation>
    </message>
    <message>
        <source>No joint near its dead centre.</source>
        <translation>Aucune articulation près de son point mort.</translation>
    </message>
    <message>
        <source>Peak needed: %1 N.cm at %2 %, the servo has %3 N.cm</source>
        <translation>Maximum nécessaire : %1 N.cm à %2 %, le servo a %3 N.cm</translation>
    </message>
    <message>
        <source>No valid pose at this servo position.</source>
        <translation>Aucune position valide à cette position du servo.</translation>
    </message>
    <message>
        <source>no load to speak of</source>
        <translation>charge négligeable</translation>
    </message>
    <message>
        <source>the servo has %1 × that</source>
        <translation>le servo en a %1 ×</translation>
    </message>
    <message>
        <source>
This is beyond ±100 %, the travel the peak is taken over.</source>
        <translation>
Ceci dépasse ±100 %, la course sur laquelle le maximum est pris.</translation>
    </message>
    <message>
        <source>At %1 %: needs %2 N.cm, %3%4</source>
        <translation>Pour %1 % : il faut %2 N.cm, %3%4</translation>
    </message>
    <message>
        <source>Hinge moment %1 N.cm, gearing %2 °/°
horn holds %3 N.cm, rod force %4 N</source>
        <translation>Moment de charnière %1 N.cm, démultiplication %2 °/°
le guignol tient %3 N.cm, effort dans la tringle %4 N</translation>
    </message>
</context>
<context>
    <name>StripChart</name>
    <message>
        <source>Time (s)</source>
        <translation>Temps (s)</translation>
    </message>
    <message>
        <source>Channel (%)</source>
        <translation>Voie (%)</translation>
    </message>
</context>
<context>
    <name>TemplatePrinting</name>
    <message>
        <source>the model template</source>
        <translation>le gabarit du modèle</translation>
    </message>
</context>
<context>
    <name>varnet::ModelDocument</name>
    <message>
        <source>Models (*.vmodel)</source>
        <translation>Modèles (*.vmodel)</translation>
    </message>
    <message>
        <source>Open model</source>
        <translation>Ouvrir un modèle</translation>
    </message>
    <message>
        <source>Save model</source>
        <translation>Enregistrer le modèle</translation>
    </message>
    <message>
        <source>New model</source>
        <translation>Nouveau modèle</translation>
    </message>
    <message>
        <source>Surface 1</source>
        <translation>Gouverne 1</translation>
    </message>
    <message>
        <source>Save model as</source>
        <translation>Enregistrer le modèle sous</translation>
    </message>
    <message>
        <source>

The model is not saved: choose another place with &quot;Save model as&quot;.</source>
        <translation>

Le modèle n&apos;est pas enregistré : choisissez un autre emplacement avec « Enregistrer le modèle sous ».</translation>
    </message>
    <message>
        <source>The model &quot;%1&quot; has unsaved changes. Save them first?</source>
        <translation>Le modèle « %1 » a des modifications non enregistrées. Les enregistrer d&apos;abord ?</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Modifications non enregistrées</translation>
    </message>
</context>
<context>
    <name>varnet::MonitorController</name>
    <message>
        <source>

Choose the cable&apos;s port in the COMx menu, then press MONITOR again.</source>
        <translation>

Choisissez le port du câble dans le menu COMx, puis appuyez de nouveau sur MONITOR.</translation>
    </message>
    <message>
        <source>Simulated transmitter</source>
        <translation>Émetteur simulé</translation>
    </message>
    <message>
        <source>%1 carries no channel %2: the servo follows channel 1 now; choose another in the All-channels window</source>
        <translation>%1 n&apos;a pas de voie %2 : le servo suit maintenant la voie 1 ; choisissez-en une autre dans la fenêtre Toutes les voies</translation>
    </message>
    <message>
        <source>Cable lost, waiting for %1 to come back (MANUAL stops waiting)</source>
        <translation>Câble perdu, en attente du retour de %1 (MANUAL arrête l&apos;attente)</translation>
    </message>
    <message>
        <source>Cable lost on %1: plug it in again and press MONITOR</source>
        <translation>Câble perdu sur %1 : rebranchez-le et appuyez sur MONITOR</translation>
    </message>
    <message>
        <source>%1  |  not open  |  %2</source>
        <translation>%1  |  non ouvert  |  %2</translation>
    </message>
    <message>
        <source>%1  |  no signal  |  pulled out, waiting for it to come back (MANUAL stops waiting)</source>
        <translation>%1  |  pas de signal  |  débranché, en attente de son retour (MANUAL arrête l&apos;attente)</translation>
    </message>
    <message>
        <source>%1  |  pulled out: plug it in again and press MONITOR</source>
        <translation>%1  |  débranché : rebranchez-le et appuyez sur MONITOR</translation>
    </message>
    <message>
        <source>%1  |  not open</source>
        <translation>%1  |  non ouvert</translation>
    </message>
    <message>
        <source>%1  |  %2  |  %3  |  %4 frames/s  |  %5 bytes/s  |  %6 bad frames%7</source>
        <translation>%1  |  %2  |  %3  |  %4 trames/s  |  %5 octets/s  |  %6 trames erronées%7</translation>
    </message>
    <message>
        <source>%1  |  %2  |  %3 updates/s</source>
        <translation>%1  |  %2  |  %3 mises à jour/s</translation>
    </message>
    <message>
        <source>Joystick</source>
        <translation>Manette</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Port série</translation>
    </message>
</context>
<context>
    <name>varnet::PortMenu</name>
    <message>
        <source>&amp;Protocol</source>
        <translation>&amp;Protocole</translation>
    </message>
    <message>
        <source>Comm open</source>
        <translation>Port ouvert</translation>
    </message>
    <message>
        <source>Select COM at begin</source>
        <translation>Choisir le port COM au début</translation>
    </message>
    <message>
        <source>&amp;Simulated transmitter</source>
        <translation>É&amp;metteur simulé</translation>
    </message>
</context>
<context>
    <name>varnet::RecordingCommands</name>
    <message>
        <source>&amp;Replay a recording…</source>
        <translation>&amp;Rejouer un enregistrement…</translation>
    </message>
    <message>
        <source>C&amp;hannel plot</source>
        <translation>Tracé des &amp;voies</translation>
    </message>
    <message>
        <source>Record channels</source>
        <translation>Enregistrer les voies</translation>
    </message>
    <message>
        <source>. Choose another file or folder.</source>
        <translation>. Choisissez un autre fichier ou dossier.</translation>
    </message>
    <message>
        <source>

Choose the cable&apos;s port in the COMx menu, then choose Record channels again.</source>
        <translation>

Choisissez le port du câble dans le menu COMx, puis choisissez de nouveau Enregistrer les voies.</translation>
    </message>
    <message>
        <source>Recorded %1 frames in %2</source>
        <translation>%1 trames enregistrées dans %2</translation>
    </message>
    <message>
        <source>Recording %1  |  %2 frames  |  %3</source>
        <translation>Enregistrement %1  |  %2 trames  |  %3</translation>
    </message>
    <message>
        <source>  |  %1 lost, the disk is too slow</source>
        <translation>  |  %1 perdues, le disque est trop lent</translation>
    </message>
    <message>
        <source>Stop &amp;recording</source>
        <translation>&amp;Arrêter l&apos;enregistrement</translation>
    </message>
    <message>
        <source>&amp;Record channels…</source>
        <translation>Enregistrer les &amp;voies…</translation>
    </message>
    <message>
        <source>Recordings (*.csv);;All files (*)</source>
        <translation>Enregistrements (*.csv);;Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>varnet::SetupDocument</name>
    <message>
        <source>Servo setups (*.vservo)</source>
        <translation>Réglages de servo (*.vservo)</translation>
    </message>
    <message>
        <source>Load servo</source>
        <translation>Ouvrir un servo</translation>
    </message>
    <message>
        <source>Save servo</source>
        <translation>Enregistrer le servo</translation>
    </message>
    <message>
        <source>

The servo setup in use is unchanged.</source>
        <translation>

Le réglage de servo en cours reste inchangé.</translation>
    </message>
    <message>
        <source>Save servo as</source>
        <translation>Enregistrer le servo sous</translation>
    </message>
    <message>
        <source>

The setup is not saved: choose another place with &quot;Save servo as&quot;.</source>
        <translation>

Le réglage n&apos;est pas enregistré : choisissez un autre emplacement avec « Enregistrer le servo sous ».</translation>
    </message>
    <message>
        <source>The servo setup has unsaved changes. Save them first?</source>
        <translation>Le réglage de servo a des modifications non enregistrées. Les enregistrer d&apos;abord ?</translation>
    </message>
    <message>
        <source>The servo setup &quot;%1&quot; has unsaved changes. Save them first?</source>
        <translation>Le réglage de servo « %1 » a des modifications non enregistrées. Les enregistrer d&apos;abord ?</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Modifications non enregistrées</translation>
    </message>
</context>
</TS>
